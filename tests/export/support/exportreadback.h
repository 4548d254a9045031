#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace keyloft::exporting::test {

// A sound file as libsndfile reads it back.
struct SoundFile
{
    int sampleRate = 0;
    int channels = 0;
    int format = 0; // libsndfile's major type and encoding
    // The first channel, scaled to 16 bits: lossless files give back their samples.
    std::vector<std::int16_t> samples;
};

// Reads the whole file; nothing, with the library's reason in *error, when it cannot.
std::optional<SoundFile> readSoundFile(const QString &path, QString *error = nullptr);

// What multimon-ng's CW demodulator reads in the sound followed by a second of
// silence, blanks simplified; nothing when a tool fails. Scratch files go into workDir.
std::optional<QByteArray> decodeMorse(const SoundFile &sound, const QString &workDir);

// The decoded text without its blanks. The demodulator learns the speed from the
// first characters and may split words while it does, or take wide letter gaps for
// word gaps: the letters are what it must read. The gaps are measured to the sample.
QByteArray letters(const QByteArray &decoded);

// The names in a folder, hidden ones too, sorted.
QStringList folderEntries(const QString &folder);

} // namespace keyloft::exporting::test
