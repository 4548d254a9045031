#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace keyloft::exporting {

// The sample rates export offers, in hertz: room above the highest pitch (2000 Hz)
// at the low end, and as much as any of the formats holds at the high end.
inline constexpr int kMinSampleRate = 8000;
inline constexpr int kMaxSampleRate = 192000;

// The kinds of sound file Export Sound writes, all mono.
enum class SoundFormat
{
    Wav,       // 16-bit PCM
    Flac,      // 16-bit, lossless
    OggVorbis, // lossy
    Mp3,       // MPEG Layer III, lossy; only where libsndfile was built with an encoder
};

// Every format, in the order a file dialog lists them.
QList<SoundFormat> allSoundFormats();

// The file suffix, without its dot: "wav", "flac", "ogg", "mp3".
QString formatSuffix(SoundFormat format);
// The name a user knows it by: "WAV", "FLAC", "Ogg Vorbis", "MP3".
QString formatName(SoundFormat format);

// The format named by the suffix of a file name, in any case; none for another suffix.
std::optional<SoundFormat> formatForPath(const QString &path);
// The format named by a suffix given on its own ("ogg", "MP3", ...); none otherwise.
std::optional<SoundFormat> formatForSuffix(const QString &suffix);

// Whether a format holds sound at the sample rate: any rate from kMinSampleRate to
// kMaxSampleRate, but for MP3 only the nine rates MPEG audio defines.
bool formatTakesSampleRate(SoundFormat format, int sampleRate);

// libsndfile's code for the format: major type and sample encoding.
int sndfileFormat(SoundFormat format);

// Whether the libsndfile this program runs with can write the format, mono, at the
// sample rate. Asked of the library at run time: builds differ in what they encode.
bool canWrite(SoundFormat format, int sampleRate);

} // namespace keyloft::exporting
