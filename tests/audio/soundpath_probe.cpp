// Sends a text through the real sound path in a process of its own, so that tests
// can look at its standard error and trouble its sound server under it.
// Usage: soundpath_probe TEXT SPEED PITCH [--band] [TROUBLE MS]
// --band sends through noise at 0 dB, fading of 10 dB every 8 s and a second station
// 300 Hz above at 25 wpm, 6 dB down.
// MS milliseconds into the text, the server is troubled; TROUBLE is one of
//   --kill-server-after     killed (SIGKILL), for good
//   --freeze-server-after   stopped (SIGSTOP), for good
//   --restart-server-after  killed, and started again 2 s later (KEYLOFT_SERVER_RESTART)
//   --pause-server-after    stopped, and continued 3 s later
//   --suspend-sink-after    its sink "keyloft" suspended, and resumed 3 s later
// The server is the one whose pid file KEYLOFT_PULSE_PID_FILE names. Prints, one per
// line: sounding-at-start 0|1, sounding-at-end 0|1, expected-ms N (the sender's time
// line), elapsed-ms N, lead-ms N (how long before the end the last wait returned),
// restored N (times the sound came back), back-after-ms N (from the trouble's end,
// the server started or continued or the sink resumed, to the sound's return; -1
// when it did not come back).
#include "audio/audioengine.h"
#include "audio/soundtonepath.h"
#include "keying/bandconditions.h"
#include "keyingtimeline.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <functional>
#include <map>
#include <thread>

using namespace keyloft;

namespace {

pid_t serverPid()
{
    QFile pidFile(qEnvironmentVariable("KEYLOFT_PULSE_PID_FILE"));
    if (!pidFile.open(QIODevice::ReadOnly))
        return 0;
    return pidFile.readAll().trimmed().toInt();
}

bool run(const QString &program, const QStringList &args)
{
    return QProcess::execute(program, args) == 0;
}

bool suspendSink(bool on)
{
    return run(QStringLiteral("pactl"), {QStringLiteral("suspend-sink"), QStringLiteral("keyloft"),
                                         on ? QStringLiteral("1") : QStringLiteral("0")});
}

// Each trouble, done on a thread of its own; false when it could not be done.
const std::map<QString, std::function<bool()>> &troubles()
{
    using namespace std::chrono_literals;
    static const std::map<QString, std::function<bool()>> table{
        {QStringLiteral("--kill-server-after"), [] { return ::kill(serverPid(), SIGKILL) == 0; }},
        {QStringLiteral("--freeze-server-after"), [] { return ::kill(serverPid(), SIGSTOP) == 0; }},
        {QStringLiteral("--restart-server-after"),
         [] {
             QStringList restart =
                 qEnvironmentVariable("KEYLOFT_SERVER_RESTART").split(u' ', Qt::SkipEmptyParts);
             if (restart.isEmpty())
                 return false;
             return run(restart.takeFirst(), restart << QStringLiteral("2"));
         }},
        {QStringLiteral("--pause-server-after"),
         [] {
             const pid_t server = serverPid();
             if (::kill(server, SIGSTOP) != 0)
                 return false;
             std::this_thread::sleep_for(3s);
             return ::kill(server, SIGCONT) == 0;
         }},
        {QStringLiteral("--suspend-sink-after"),
         [] {
             if (!suspendSink(true))
                 return false;
             std::this_thread::sleep_for(3s);
             return suspendSink(false);
         }},
    };
    return table;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    const bool band = args.removeAll(QStringLiteral("--band")) > 0;
    const auto trouble = args.size() >= 6 ? troubles().find(args[4]) : troubles().end();
    if (args.size() < 4 || (args.size() > 4 && trouble == troubles().end())) {
        std::fprintf(stderr, "usage: soundpath_probe TEXT SPEED PITCH [--band] [TROUBLE MS]\n");
        return 2;
    }
    const QByteArray text = args[1].toLatin1();
    audio::test::FixedControls controls(args[2].toInt(), args[3].toInt());

    keying::VirtualClock timeline;
    audio::test::sendText(text.toStdString(), controls, timeline);

    // Times from the probe's start, read on any thread.
    const auto started = std::chrono::steady_clock::now();
    const auto sinceStart = [started] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now() - started)
            .count();
    };
    audio::AudioEngine engine;
    std::atomic<int> restored = 0;
    std::atomic<long long> restoredAtMs = -1;
    QObject::connect(
        &engine, &audio::AudioEngine::soundRestored, &engine,
        [&] {
            ++restored;
            restoredAtMs = sinceStart();
        },
        Qt::DirectConnection);
    const bool soundingAtStart = engine.start();
    audio::SoundTonePath path(engine);
    if (band) {
        keying::BandConditions conditions;
        conditions.noise = keying::BandConditions::Noise{0, 500};
        conditions.fading = keying::BandConditions::Fading{10, 8};
        conditions.interference = keying::BandConditions::Interference{300, 25, -6};
        engine.setConditions(conditions);
    }

    std::thread troubler;
    std::atomic<bool> troubled = true;
    std::atomic<long long> troubleEndMs = -1;
    if (trouble != troubles().end()) {
        const int afterMs = args[5].toInt();
        troubler = std::thread([&, afterMs, act = trouble->second] {
            std::this_thread::sleep_for(std::chrono::milliseconds(afterMs));
            troubled = act();
            troubleEndMs = sinceStart();
        });
    }

    QElapsedTimer elapsed;
    elapsed.start();
    audio::test::sendText(text.toStdString(), controls, path);
    const qint64 elapsedMs = elapsed.elapsed();
    if (troubler.joinable())
        troubler.join();
    if (!troubled) {
        std::fprintf(stderr, "the trouble %s could not be made\n", qPrintable(args[4]));
        return 2;
    }

    std::printf("sounding-at-start %d\nsounding-at-end %d\nexpected-ms %lld\nelapsed-ms %lld\n"
                "lead-ms %d\nrestored %d\nback-after-ms %lld\n",
                soundingAtStart ? 1 : 0, engine.isSounding() ? 1 : 0,
                static_cast<long long>(timeline.nowMs()), static_cast<long long>(elapsedMs),
                engine.leadMs(), restored.load(),
                restored > 0 ? restoredAtMs - troubleEndMs : -1LL);
    return 0;
}
