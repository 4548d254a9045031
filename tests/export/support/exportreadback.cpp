#include "exportreadback.h"

#include "monitorrecording.h"
#include "wavfile.h"

#include <QDir>
#include <QFile>
#include <sndfile.h>

namespace keyloft::exporting::test {

std::optional<SoundFile> readSoundFile(const QString &path, QString *error)
{
    SF_INFO info{};
    SNDFILE *file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (!file) {
        if (error)
            *error = QString::fromUtf8(sf_strerror(nullptr));
        return std::nullopt;
    }
    SoundFile sound;
    sound.sampleRate = info.samplerate;
    sound.channels = info.channels;
    sound.format = info.format;
    // Frames by frames: lossy decoders may not know the length beforehand.
    std::vector<std::int16_t> frames(4096 * static_cast<std::size_t>(std::max(info.channels, 1)));
    for (;;) {
        const sf_count_t read = sf_readf_short(file, frames.data(), 4096);
        if (read <= 0)
            break;
        for (sf_count_t i = 0; i < read; ++i)
            sound.samples.push_back(frames[static_cast<std::size_t>(i * info.channels)]);
    }
    sf_close(file);
    return sound;
}

std::optional<QByteArray> decodeMorse(const SoundFile &sound, const QString &workDir)
{
    const QDir dir(workDir);
    const QString wav = dir.filePath(QStringLiteral("decode.wav"));
    const QString raw = dir.filePath(QStringLiteral("decode.raw"));
    // A file ends with the last letter gap; the demodulator needs a longer silence to
    // know that the last character has ended, as a listener does.
    std::vector<std::int16_t> samples = sound.samples;
    samples.resize(samples.size() + static_cast<std::size_t>(sound.sampleRate));
    if (!audio::test::writeWav(wav.toStdString(), {sound.sampleRate, samples}))
        return std::nullopt;
    // The demodulator takes raw 16-bit samples at 22,050 Hz.
    if (!audio::test::runTool(QStringLiteral("sox"),
                              {wav, QStringLiteral("-t"), QStringLiteral("raw"),
                               QStringLiteral("-r"), QStringLiteral("22050"), QStringLiteral("-e"),
                               QStringLiteral("signed-integer"), QStringLiteral("-b"),
                               QStringLiteral("16"), QStringLiteral("-c"), QStringLiteral("1"),
                               raw}))
        return std::nullopt;
    const std::optional<QByteArray> decoded = audio::test::runTool(
        QStringLiteral("multimon-ng"),
        {QStringLiteral("-q"), QStringLiteral("-c"), QStringLiteral("-a"),
         QStringLiteral("MORSE_CW"), QStringLiteral("-t"), QStringLiteral("raw"), raw});
    QFile::remove(wav);
    QFile::remove(raw);
    if (!decoded)
        return std::nullopt;
    return decoded->simplified();
}

QByteArray letters(const QByteArray &decoded)
{
    QByteArray squeezed = decoded;
    squeezed.replace(' ', "");
    return squeezed;
}

QStringList folderEntries(const QString &folder)
{
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace keyloft::exporting::test
