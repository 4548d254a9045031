// Whether the sound holds on a busy machine: a text of at least 30 s sent through the
// audio engine while other processes compete for the processor, recorded from the
// null sink's monitor and measured tone by tone against the sender's timing.
//
// Phase 1: `runs` runs, each with one busy loop more than there are cores, at the
// user's own priority. Phase 2: `build-runs` runs while this project is built with
// -j2 in a scratch folder. A run is exact when every tone and gap is within 0.1 ms of
// the sender's timing and there was no dropout: the server never ran dry, and the
// stream never ran past a segment's end before the next was queued.
//
// Beside each run of Keyloft, under a load of its own of the same kind, a control:
// the same text rendered beforehand into a WAV file by the same tone renderer and
// played with paplay through the same server, recorded and measured the same way. A
// control that is not exact is a fault of the server, not of the sound path.
//
// Run it under scripts/with-pulse.sh or scripts/with-pipewire.sh:
//   soundload_bench [--runs N] [--build-runs N] [--seconds S] [--lead MS] [--buffer MS]
// --lead and --buffer try the engine with another lead or server buffer than its own.
#include "audio/audioengine.h"
#include "audio/soundtonepath.h"
#include "benchoptions.h"
#include "controlplayback.h"
#include "keyingtimeline.h"
#include "monitorrecording.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace keyloft;
using namespace keyloft::audio::test;

namespace {

constexpr int kSampleRate = 48000;
constexpr int kSpeed = 100;
constexpr int kPitch = 750;

struct RunResult
{
    bool exact = false;
    double maxErrorMs = 0;
    int dropouts = 0;
    QString note;
};

// "PARIS CQ TEST 73 " as often as it takes to last `seconds`.
std::string practiceText(int seconds)
{
    std::string text;
    FixedControls controls(kSpeed, kPitch);
    for (;;) {
        text += "PARIS CQ TEST 73 ";
        keying::VirtualClock timeline;
        sendText(text, controls, timeline);
        if (timeline.nowMs() >= seconds * 1000LL)
            return text;
    }
}

// Processes that compete for the processor while they live.
class Load
{
public:
    ~Load() { stop(); }
    void busyLoops(int count)
    {
        for (int i = 0; i < count; ++i)
            start(QStringLiteral("while :; do :; done"));
    }
    // Builds the project again and again in a scratch folder.
    void build(const QString &scratch)
    {
        const QString source = QStringLiteral(KEYLOFT_SOURCE_DIR);
        start(QStringLiteral("cmake -S '%1' -B '%2' -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "
                             ">/dev/null && while :; do cmake --build '%2' -j2 >/dev/null 2>&1; "
                             "cmake --build '%2' --target clean >/dev/null 2>&1; done")
                  .arg(source, scratch));
    }
    void stop()
    {
        for (const auto &process : m_processes) {
            // Each load runs in a process group of its own: its children go too.
            const qint64 pid = process->processId();
            if (pid > 0)
                QProcess::execute(QStringLiteral("kill"),
                                  {QStringLiteral("--"), QStringLiteral("-%1").arg(pid)});
            process->waitForFinished(5000);
        }
        m_processes.clear();
    }

private:
    void start(const QString &script)
    {
        auto process = std::make_unique<QProcess>();
        process->setProgram(QStringLiteral("setsid"));
        process->setArguments({QStringLiteral("sh"), QStringLiteral("-c"), script});
        process->setStandardOutputFile(QProcess::nullDevice());
        process->start();
        process->waitForStarted();
        m_processes.push_back(std::move(process));
    }
    std::vector<std::unique_ptr<QProcess>> m_processes;
};

// Measures a recording against the sent time line into result.
void measure(RunResult &result, const QString &wavPath,
             const std::vector<keying::KeyingEvent> &sent, const QString &workDir)
{
    const RecordingAnalysis analysis = analyseRecording(wavPath, sent, kPitch, workDir);
    if (!analysis.error.isEmpty()) {
        result.note = analysis.error;
        return;
    }
    result.maxErrorMs = analysis.timing.maxError() * 1000.0 / kSampleRate;
    if (!analysis.timing.sameCount) {
        result.note += QStringLiteral("found %1 tones, sent %2")
                           .arg(analysis.timing.found)
                           .arg(analysis.timing.expected);
    } else if (result.maxErrorMs > 0.1) {
        result.note += QString::fromStdString(analysis.timing.worst);
    }
    result.exact = result.note.isEmpty() && analysis.timing.sameCount && result.maxErrorMs <= 0.1;
}

RunResult playControl(const QString &controlPath, const std::vector<keying::KeyingEvent> &sent,
                      const QString &wavPath, const QString &workDir, Load &load)
{
    RunResult result;
    result.note = bench::playControl(controlPath, wavPath);
    if (!result.note.isEmpty())
        return result;
    load.stop();
    measure(result, wavPath, sent, workDir);
    return result;
}

// The engine as the program makes it, unless --lead or --buffer ask otherwise.
audio::AudioEngine::Options engineOptions;

RunResult sendOnce(const std::string &text, const QString &wavPath, const QString &workDir,
                   Load &load)
{
    FixedControls controls(kSpeed, kPitch);
    keying::VirtualClock timeline;
    sendText(text, controls, timeline);

    RunResult result;
    {
        audio::AudioEngine engine(engineOptions);
        if (!engine.start()) {
            result.note = QStringLiteral("no sound server");
            return result;
        }
        MonitorRecording recording(wavPath);
        if (!recording.start()) {
            result.note = QStringLiteral("the recording did not start");
            return result;
        }
        audio::SoundTonePath path(engine);
        sendText(text, controls, path);
        engine.waitUntilHeard(std::chrono::seconds(3));
        QThread::msleep(300);
        recording.stop();
        result.dropouts = engine.underruns() + engine.lateWakeUps();
        if (result.dropouts > 0)
            result.note = QStringLiteral("%1 server underruns, %2 late wake-ups; ")
                              .arg(engine.underruns())
                              .arg(engine.lateWakeUps());
        if (!engine.isSounding())
            result.note = QStringLiteral("fell back to silence");
    }
    load.stop();
    measure(result, wavPath, timeline.events(), workDir);
    return result;
}

struct Tally
{
    int exact = 0;
    int runs = 0;
    double maxErrorMs = 0;
    int dropouts = 0;
    int broken = 0; // runs whose tones could not all be matched
    void add(const RunResult &r)
    {
        ++runs;
        exact += r.exact ? 1 : 0;
        dropouts += r.dropouts;
        if (!r.note.isEmpty() && r.maxErrorMs == 0)
            ++broken;
        maxErrorMs = std::max(maxErrorMs, r.maxErrorMs);
    }
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int runs = intOption(args, QStringLiteral("--runs"), 20);
    const int buildRuns = intOption(args, QStringLiteral("--build-runs"), 5);
    const int seconds = intOption(args, QStringLiteral("--seconds"), 30);
    engineOptions.leadMs = intOption(args, QStringLiteral("--lead"), engineOptions.leadMs);
    engineOptions.bufferMs = intOption(args, QStringLiteral("--buffer"), engineOptions.bufferMs);
    if (qEnvironmentVariableIsEmpty("PULSE_SERVER")) {
        std::fprintf(stderr, "run under scripts/with-pulse.sh or scripts/with-pipewire.sh\n");
        return 2;
    }
    const QStringList missing = missingTools();
    if (!missing.isEmpty()) {
        std::fprintf(stderr, "missing: %s (scripts/install-deps.sh test)\n",
                     qPrintable(missing.join(u' ')));
        return 2;
    }
    QTemporaryDir dir;
    const std::string text = practiceText(seconds);
    const int busy = QThread::idealThreadCount() + 1;
    const QString server =
        qEnvironmentVariable("KEYLOFT_SOUND_SERVER", QStringLiteral("pulseaudio"));
    std::printf("server: %s; %d busy loops; text of %zu characters at speed %d; lead %d ms, "
                "server buffer asked %d ms\n",
                qPrintable(server), busy, text.size(), kSpeed, engineOptions.leadMs,
                engineOptions.bufferMs);

    const auto report = [](const char *phase, int i, const RunResult &r) {
        std::printf("%s run %d: %s, max error %.3f ms, dropouts %d%s%s\n", phase, i,
                    r.exact ? "exact" : "NOT exact", r.maxErrorMs, r.dropouts,
                    r.note.isEmpty() ? "" : " - ", qPrintable(r.note));
        std::fflush(stdout);
    };

    const QString controlPath = dir.filePath(QStringLiteral("control.wav"));
    const std::vector<keying::KeyingEvent> controlSent =
        bench::renderControl(text, kSpeed, kPitch, controlPath);
    if (controlSent.empty()) {
        std::fprintf(stderr, "the control file could not be written\n");
        return 1;
    }

    // Each run of Keyloft, then the control, each under a load of its own.
    Tally loaded;
    Tally loadedControl;
    for (int i = 1; i <= runs; ++i) {
        {
            Load load;
            load.busyLoops(busy);
            const RunResult r = sendOnce(text, dir.filePath(QStringLiteral("load-%1.wav").arg(i)),
                                         dir.path(), load);
            report("load", i, r);
            loaded.add(r);
        }
        Load load;
        load.busyLoops(busy);
        const RunResult r = playControl(controlPath, controlSent,
                                        dir.filePath(QStringLiteral("load-control-%1.wav").arg(i)),
                                        dir.path(), load);
        report("load control", i, r);
        loadedControl.add(r);
    }
    Tally building;
    Tally buildingControl;
    const QString scratch = dir.filePath(QStringLiteral("build"));
    for (int i = 1; i <= buildRuns; ++i) {
        {
            Load load;
            load.build(scratch);
            // Let the compilers get going first.
            QThread::sleep(5);
            const RunResult r = sendOnce(text, dir.filePath(QStringLiteral("build-%1.wav").arg(i)),
                                         dir.path(), load);
            report("build", i, r);
            building.add(r);
        }
        Load load;
        load.build(scratch);
        QThread::sleep(5);
        const RunResult r = playControl(controlPath, controlSent,
                                        dir.filePath(QStringLiteral("build-control-%1.wav").arg(i)),
                                        dir.path(), load);
        report("build control", i, r);
        buildingControl.add(r);
    }

    std::printf("runs exact under load: %d of %d\n", loaded.exact, loaded.runs);
    std::printf("timing max error under load: %.3f ms\n", loaded.maxErrorMs);
    std::printf("dropouts under load: %d\n", loaded.dropouts);
    std::printf("control runs exact under load: %d of %d\n", loadedControl.exact,
                loadedControl.runs);
    if (buildRuns > 0) {
        std::printf("runs exact while building: %d of %d\n", building.exact, building.runs);
        std::printf("timing max error while building: %.3f ms\n", building.maxErrorMs);
        std::printf("dropouts while building: %d\n", building.dropouts);
        std::printf("control runs exact while building: %d of %d\n", buildingControl.exact,
                    buildingControl.runs);
    }
    return 0;
}
