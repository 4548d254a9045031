#include "controlplayback.h"

#include "keyingtimeline.h"
#include "monitorrecording.h"
#include "renderingclock.h"
#include "wavfile.h"

#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <cmath>
#include <cstdint>

namespace keyloft::bench {

using namespace keyloft::audio::test;

namespace {

constexpr int kSampleRate = 48000;

} // namespace

QString whyWindowBenchCannotRun()
{
    if (qEnvironmentVariableIsEmpty("PULSE_SERVER") || qEnvironmentVariableIsEmpty("DISPLAY"))
        return QStringLiteral("run under scripts/with-pulse.sh and xvfb-run (or a desktop)");
    for (const QString &tool : {QStringLiteral("parec"), QStringLiteral("paplay")}) {
        if (QStandardPaths::findExecutable(tool).isEmpty())
            return QStringLiteral("missing: %1 (scripts/install-deps.sh test)").arg(tool);
    }
    return {};
}

std::vector<keying::KeyingEvent> renderControl(std::string_view text, int speedPosition,
                                               int pitchHz, const QString &path)
{
    FixedControls controls(speedPosition, pitchHz);
    RenderingClock clock(kSampleRate);
    clock.Sleep(kControlLeadInMs);
    sendText(text, controls, clock);
    WavData wav;
    wav.sampleRate = kSampleRate;
    for (const float sample : clock.render(300))
        wav.samples.push_back(static_cast<std::int16_t>(std::lround(sample * 32767.0F)));
    if (!writeWav(path.toStdString(), wav))
        return {};
    return clock.events();
}

QString playControl(const QString &controlPath, const QString &wavPath,
                    const std::function<void()> &whilePlaying)
{
    MonitorRecording recording(wavPath);
    if (!recording.start())
        return QStringLiteral("the recording did not start");
    QProcess player;
    player.start(QStringLiteral("paplay"), {controlPath});
    if (!player.waitForStarted())
        return QStringLiteral("paplay did not start");
    if (whilePlaying)
        whilePlaying();
    // whilePlaying may have turned an event loop that saw paplay end already.
    if (player.state() != QProcess::NotRunning && !player.waitForFinished(10 * 60 * 1000))
        return QStringLiteral("paplay did not end");
    if (player.exitStatus() != QProcess::NormalExit || player.exitCode() != 0)
        return QStringLiteral("paplay failed: ") +
               QString::fromLocal8Bit(player.readAllStandardError()).trimmed();
    QThread::msleep(300);
    recording.stop();
    return QString();
}

} // namespace keyloft::bench
