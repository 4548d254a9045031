// How much faster than it plays Export Sound writes a file: a text that lasts one
// hour at speed 100 (the other options at their defaults, 48 kHz) keyed into each
// format in a temporary folder. Prints one line per format, then the headline for
// Ogg Vorbis: "export speed: N x real time". Wall-clock time: what a user waits.
#include "export/soundexport.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>

using namespace keyloft::exporting;

namespace {

constexpr std::int64_t kHourMs = 3'600'000;

// Letters, figures and marks in words of every length, ending in a word break so
// that copies of it follow each other as the text would.
QString hourOfText(const ExportOptions &options)
{
    const QString sentence =
        QStringLiteral("THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG, 1234567890 TIMES? ");
    const std::int64_t sentenceMs = soundDurationMs(sentence, options);
    return sentence.repeated((kHourMs + sentenceMs - 1) / sentenceMs);
}

} // namespace

int main()
{
    const ExportOptions options;
    const QString text = hourOfText(options);
    const std::int64_t durationMs = soundDurationMs(text, options);
    std::printf("text: %lld characters, %.1f minutes of sound at speed %d, %d Hz\n",
                static_cast<long long>(text.size()), static_cast<double>(durationMs) / 60000.0,
                options.speedPosition, options.sampleRate);

    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    double oggSpeed = 0;
    for (const SoundFormat format : allSoundFormats()) {
        const QString name = formatName(format);
        if (!canWrite(format, options.sampleRate)) {
            std::printf("export speed, %s: not available in this libsndfile\n", qPrintable(name));
            continue;
        }
        const QString path = dir.filePath(QStringLiteral("hour.") + formatSuffix(format));
        const auto start = std::chrono::steady_clock::now();
        const ExportResult result = exportSound(text, path, options);
        const std::chrono::duration<double, std::milli> elapsed =
            std::chrono::steady_clock::now() - start;
        if (!result.ok()) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(name), qPrintable(result.error));
            return 1;
        }
        const double speed = static_cast<double>(durationMs) / elapsed.count();
        std::printf("export speed, %s: %.0f x real time (%.1f s, %.1f MB)\n", qPrintable(name),
                    speed, elapsed.count() / 1000.0,
                    static_cast<double>(QFileInfo(path).size()) / 1e6);
        if (format == SoundFormat::OggVorbis)
            oggSpeed = speed;
        QFile::remove(path);
    }
    if (oggSpeed > 0)
        std::printf("export speed: %.0f x real time\n", oggSpeed);
    return 0;
}
