// Standard timing with effective speed, as heard: a text sent through the audio engine
// at several character and effective speeds, recorded from the null sink's monitor,
// every tone and gap measured at half amplitude against the PARIS timing and the
// ARRL's effective-speed formula; then the same for a file written by keyloft-export.
//
// Run it under scripts/with-pulse.sh (or with-pipewire.sh):
//   standardtiming_bench
#include "audio/audioengine.h"
#include "audio/soundtonepath.h"
#include "keying/codetable.h"
#include "keying/standardsender.h"
#include "monitorrecording.h"
#include "toneedges.h"
#include "wavfile.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using namespace keyloft;
using namespace keyloft::audio::test;

namespace {

constexpr int kPitch = 700;
const std::u16string kText = u"PARIS CQ 73 ";

// A tone the text asks for and the gap after it, in seconds, by the formula alone.
struct Planned
{
    double tone = 0;
    double gapAfter = 0;
    enum class Gap
    {
        Element,
        Letter,
        Word
    } gap = Gap::Element;
};

std::vector<Planned> plan(double c, double s)
{
    const double dot = 1.2 / c;
    const double ta = (60 * c - 37.2 * s) / (s * c);
    std::vector<Planned> tones;
    for (std::size_t i = 0; i < kText.size(); ++i) {
        const keying::MorseCode code = keying::lookupMorse(kText[i]);
        if (code.kind != keying::MorseCode::Kind::Elements)
            continue;
        for (std::size_t e = 0; e < code.elements.size(); ++e) {
            Planned p;
            p.tone = code.elements[e] == '.' ? dot : 3 * dot;
            p.gapAfter = dot;
            if (e + 1 == code.elements.size()) {
                const bool word = i + 1 < kText.size() && kText[i + 1] == u' ';
                p.gap = word ? Planned::Gap::Word : Planned::Gap::Letter;
                p.gapAfter = (word ? 7 : 3) * ta / 19;
            }
            tones.push_back(p);
        }
    }
    return tones;
}

struct Measured
{
    QString error;
    double maxErrorMs = 0;
    double letterGapMs = 0; // the mean of those measured
    double wordGapMs = 0;
};

Measured measure(const std::vector<std::int16_t> &samples, int rate,
                 const std::vector<Planned> &planned)
{
    Measured m;
    const std::vector<ToneSpan> found = findTones(toFloat(samples));
    if (found.size() != planned.size()) {
        m.error = QStringLiteral("found %1 tones, sent %2").arg(found.size()).arg(planned.size());
        return m;
    }
    double letters = 0;
    double words = 0;
    int letterCount = 0;
    int wordCount = 0;
    const double msPerSample = 1000.0 / rate;
    for (std::size_t i = 0; i < found.size(); ++i) {
        m.maxErrorMs = std::max(m.maxErrorMs,
                                std::abs(found[i].length() * msPerSample - planned[i].tone * 1000));
        if (i + 1 == found.size())
            break;
        const double gapMs = (found[i + 1].start - found[i].end) * msPerSample;
        m.maxErrorMs = std::max(m.maxErrorMs, std::abs(gapMs - planned[i].gapAfter * 1000));
        if (planned[i].gap == Planned::Gap::Letter) {
            letters += gapMs;
            ++letterCount;
        } else if (planned[i].gap == Planned::Gap::Word) {
            words += gapMs;
            ++wordCount;
        }
    }
    m.letterGapMs = letterCount ? letters / letterCount : 0;
    m.wordGapMs = wordCount ? words / wordCount : 0;
    return m;
}

Measured throughServer(double c, double s, const QString &wavPath)
{
    Measured m;
    audio::AudioEngine engine;
    if (!engine.start()) {
        m.error = QStringLiteral("no sound server");
        return m;
    }
    MonitorRecording recording(wavPath);
    if (!recording.start()) {
        m.error = QStringLiteral("the recording did not start");
        return m;
    }
    audio::SoundTonePath path(engine);
    keying::StandardSender sender({c, s}, path);
    sender.setPitch(kPitch);
    sender.sendText(kText);
    engine.waitUntilHeard(std::chrono::seconds(3));
    QThread::msleep(300);
    recording.stop();
    if (engine.underruns() + engine.lateWakeUps() > 0)
        m.error = QStringLiteral("%1 dropouts").arg(engine.underruns() + engine.lateWakeUps());
    std::string error;
    const std::optional<WavData> wav = readWav(wavPath.toStdString(), &error);
    if (!wav) {
        m.error = QString::fromStdString(error);
        return m;
    }
    const Measured found = measure(wav->samples, wav->sampleRate, plan(c, s));
    return m.error.isEmpty() ? found
                             : Measured{m.error + ' ' + found.error, found.maxErrorMs,
                                        found.letterGapMs, found.wordGapMs};
}

Measured fromExport(const QTemporaryDir &dir)
{
    Measured m;
    const QString text = dir.filePath(QStringLiteral("text.txt"));
    const QString wavPath = dir.filePath(QStringLiteral("export.wav"));
    QFile file(text);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(QString::fromStdU16String(kText).toUtf8()) < 0) {
        m.error = QStringLiteral("cannot write the text");
        return m;
    }
    file.close();
    const int status =
        QProcess::execute(QStringLiteral(KEYLOFT_EXPORT_TOOL),
                          {text, wavPath, QStringLiteral("--wpm"), QStringLiteral("13"),
                           QStringLiteral("--effective"), QStringLiteral("5"),
                           QStringLiteral("--tone"), QString::number(kPitch)});
    if (status != 0) {
        m.error = QStringLiteral("keyloft-export failed");
        return m;
    }
    std::string error;
    const std::optional<WavData> wav = readWav(wavPath.toStdString(), &error);
    if (!wav) {
        m.error = QString::fromStdString(error);
        return m;
    }
    return measure(wav->samples, wav->sampleRate, plan(13, 5));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("PULSE_SERVER")) {
        std::fprintf(stderr, "run under scripts/with-pulse.sh or scripts/with-pipewire.sh\n");
        return 2;
    }
    if (!missingTools().isEmpty()) {
        std::fprintf(stderr, "missing: %s (scripts/install-deps.sh test)\n",
                     qPrintable(missingTools().join(u' ')));
        return 2;
    }
    QTemporaryDir dir;
    double maxErrorMs = 0;
    bool failed = false;
    Measured farnsworth;
    const std::vector<std::pair<double, double>> speeds = {{20, 20}, {20, 10}, {25, 6}, {13, 5}};
    for (const auto &[c, s] : speeds) {
        const Measured m =
            throughServer(c, s, dir.filePath(QStringLiteral("standard-%1-%2.wav").arg(c).arg(s)));
        std::printf("%g/%g wpm: max error %.3f ms, letter gap %.1f ms, word gap %.1f ms%s%s\n", c,
                    s, m.maxErrorMs, m.letterGapMs, m.wordGapMs, m.error.isEmpty() ? "" : " - ",
                    qPrintable(m.error));
        std::fflush(stdout);
        failed = failed || !m.error.isEmpty();
        maxErrorMs = std::max(maxErrorMs, m.maxErrorMs);
        if (c == 13 && s == 5)
            farnsworth = m;
    }
    std::printf("standard timing max error: %.3f ms%s\n", maxErrorMs,
                failed ? " (some runs failed, see above)" : "");
    std::printf("farnsworth 13/5 letter gap: %.1f ms, word gap: %.1f ms\n", farnsworth.letterGapMs,
                farnsworth.wordGapMs);

    const Measured exported = fromExport(dir);
    if (!exported.error.isEmpty())
        std::printf("keyloft-export: %s\n", qPrintable(exported.error));
    std::printf("keyloft-export --wpm 13 --effective 5: standard timing max error: %.3f ms\n",
                exported.maxErrorMs);
    std::printf("keyloft-export --wpm 13 --effective 5: farnsworth 13/5 letter gap: %.1f ms, word "
                "gap: %.1f ms\n",
                exported.letterGapMs, exported.wordGapMs);
    return 0;
}
