#include "soundformat.h"

#include <QFileInfo>
#include <algorithm>
#include <array>
#include <sndfile.h>

namespace keyloft::exporting {

namespace {

// MPEG-1, MPEG-2 and MPEG-2.5 audio; the encoder would resample anything else.
constexpr std::array kMpegSampleRates{8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000};

bool libraryKnowsMajorFormat(int major)
{
    int count = 0;
    sf_command(nullptr, SFC_GET_FORMAT_MAJOR_COUNT, &count, sizeof count);
    for (int i = 0; i < count; ++i) {
        SF_FORMAT_INFO info{};
        info.format = i;
        if (sf_command(nullptr, SFC_GET_FORMAT_MAJOR, &info, sizeof info) == 0 &&
            info.format == major)
            return true;
    }
    return false;
}

} // namespace

QList<SoundFormat> allSoundFormats()
{
    return {SoundFormat::Wav, SoundFormat::Flac, SoundFormat::OggVorbis, SoundFormat::Mp3};
}

QString formatSuffix(SoundFormat format)
{
    switch (format) {
    case SoundFormat::Wav:
        return QStringLiteral("wav");
    case SoundFormat::Flac:
        return QStringLiteral("flac");
    case SoundFormat::OggVorbis:
        return QStringLiteral("ogg");
    case SoundFormat::Mp3:
        return QStringLiteral("mp3");
    }
    return {};
}

QString formatName(SoundFormat format)
{
    switch (format) {
    case SoundFormat::Wav:
        return QStringLiteral("WAV");
    case SoundFormat::Flac:
        return QStringLiteral("FLAC");
    case SoundFormat::OggVorbis:
        return QStringLiteral("Ogg Vorbis");
    case SoundFormat::Mp3:
        return QStringLiteral("MP3");
    }
    return {};
}

std::optional<SoundFormat> formatForSuffix(const QString &suffix)
{
    for (const SoundFormat format : allSoundFormats()) {
        if (suffix.compare(formatSuffix(format), Qt::CaseInsensitive) == 0)
            return format;
    }
    return std::nullopt;
}

std::optional<SoundFormat> formatForPath(const QString &path)
{
    // The last suffix only: "lesson.txt.ogg" is Ogg Vorbis.
    const QString suffix = QFileInfo(path).suffix();
    return suffix.isEmpty() ? std::nullopt : formatForSuffix(suffix);
}

bool formatTakesSampleRate(SoundFormat format, int sampleRate)
{
    if (sampleRate < kMinSampleRate || sampleRate > kMaxSampleRate)
        return false;
    if (format == SoundFormat::Mp3)
        return std::ranges::find(kMpegSampleRates, sampleRate) != kMpegSampleRates.end();
    return true;
}

int sndfileFormat(SoundFormat format)
{
    switch (format) {
    case SoundFormat::Wav:
        return SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    case SoundFormat::Flac:
        return SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    case SoundFormat::OggVorbis:
        return SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    case SoundFormat::Mp3:
        return SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    }
    return 0;
}

bool canWrite(SoundFormat format, int sampleRate)
{
    if (!formatTakesSampleRate(format, sampleRate))
        return false;
    const int code = sndfileFormat(format);
    // sf_format_check() judges the combination by the header's list alone; the list of
    // major formats is the one the library was built with.
    if (!libraryKnowsMajorFormat(code & SF_FORMAT_TYPEMASK))
        return false;
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = 1;
    info.format = code;
    return sf_format_check(&info) != 0;
}

} // namespace keyloft::exporting
