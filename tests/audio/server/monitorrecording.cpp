/*
 * Records what a sound server plays by running parec as a child process, then measures the WAV
 * file against the keying that was sent. A recording is started, the caller sounds its text, and
 * stop must come before the analysis, since only then is the file complete. The analysis measures
 * timing and off-pitch energy itself, then passes the file through sox to multimon-ng to have the
 * Morse read back.
 */
#include "monitorrecording.h"

#include "spectrum.h"
#include "toneedges.h"
#include "wavfile.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <csignal>
#include <thread>

namespace keyloft::audio::test {

namespace {
constexpr int kSampleRate = 48000;
}

MonitorRecording::MonitorRecording(QString path) : m_path(std::move(path)) {}

MonitorRecording::~MonitorRecording()
{
    // Covers a test that returns early; after an explicit stop this does nothing.
    stop();
}

bool MonitorRecording::start()
{
    m_parec.start(QStringLiteral("parec"),
                  {QStringLiteral("-d"), QStringLiteral("keyloft.monitor"),
                   // Without a short latency the last fragment is lost on SIGINT.
                   QStringLiteral("--latency-msec=10"), QStringLiteral("--rate=48000"),
                   QStringLiteral("--channels=1"), QStringLiteral("--format=s16le"),
                   QStringLiteral("--file-format=wav"), m_path});
    if (!m_parec.waitForStarted(5000))
        return false;
    for (int i = 0; i < 500; ++i) {
        // A running process may not be recording yet, so the file has to outgrow a 44-byte WAV
        // header by 4800 bytes: 2400 mono 16-bit samples, or 50 ms. The loop allows about 5
        // seconds; on failure parec is left running for stop or the destructor to end.
        if (QFileInfo(m_path).size() > 44 + 4800)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

void MonitorRecording::stop()
{
    if (m_parec.state() == QProcess::NotRunning)
        return;
    // SIGINT lets parec write out what it holds and finish the WAV header.
    ::kill(static_cast<pid_t>(m_parec.processId()), SIGINT);
    if (!m_parec.waitForFinished(5000)) {
        m_parec.kill();
        m_parec.waitForFinished(5000);
    }
}

std::optional<QByteArray> runTool(const QString &program, const QStringList &args)
{
    QProcess process;
    process.start(program, args);
    // A program that cannot start, runs past 30 seconds, crashes or exits with a nonzero code
    // gives nothing.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        qWarning().noquote() << program << "failed:" << process.readAllStandardError();
        return std::nullopt;
    }
    return process.readAllStandardOutput();
}

RecordingAnalysis analyseRecording(const QString &wavPath,
                                   const std::vector<keying::KeyingEvent> &sent, int pitchHz,
                                   const QString &workDir)
{
    RecordingAnalysis analysis;
    std::string error;
    const std::optional<WavData> wav = readWav(wavPath.toStdString(), &error);
    // Tone edges are counted in samples, so another rate would skew every length compared below.
    if (!wav || wav->sampleRate != kSampleRate) {
        analysis.error = wav ? QStringLiteral("recorded at %1 Hz").arg(wav->sampleRate)
                             : QString::fromStdString(error);
        return analysis;
    }
    const std::vector<float> signal = toFloat(wav->samples);
    analysis.timing = matchTiming(findTones(signal), expectedTones(sent), kSampleRate);
    analysis.offPitchDb = offPitchLevelDb(signal, kSampleRate, pitchHz, 250);

    // The demodulator takes raw 16-bit samples at 22,050 Hz.
    const QString raw = QDir(workDir).filePath(QFileInfo(wavPath).completeBaseName() + ".raw");
    // The scratch file takes the recording's base name: sent-115.wav becomes sent-115.raw in
    // workDir.
    if (!runTool(QStringLiteral("sox"),
                 {wavPath, QStringLiteral("-t"), QStringLiteral("raw"), QStringLiteral("-r"),
                  QStringLiteral("22050"), QStringLiteral("-e"), QStringLiteral("signed-integer"),
                  QStringLiteral("-b"), QStringLiteral("16"), QStringLiteral("-c"),
                  QStringLiteral("1"), raw})) {
        analysis.error = QStringLiteral("sox could not convert the recording");
        return analysis;
    }
    const std::optional<QByteArray> decoded =
        runTool(QStringLiteral("multimon-ng"),
                {QStringLiteral("-q"), QStringLiteral("-c"), QStringLiteral("-a"),
                 QStringLiteral("MORSE_CW"), QStringLiteral("-t"), QStringLiteral("raw"), raw});
    // The timing and off-pitch results stay filled in even when decoding fails.
    if (!decoded)
        analysis.error = QStringLiteral("multimon-ng failed");
    else
        analysis.decoded = decoded->simplified();
    // Simplifying has trimmed the ends and made each run of whitespace one space, so line breaks
    // don't upset a comparison with the text.
    return analysis;
}

QStringList missingTools()
{
    QStringList missing;
    for (const char *tool : {"parec", "sox", "multimon-ng"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            missing.append(QString::fromLatin1(tool));
    }
    return missing;
}

} // namespace keyloft::audio::test
