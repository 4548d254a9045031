// Sends a text through the real sound path in a process of its own, so that tests
// can look at its standard error and kill its sound server under it.
// Usage: soundpath_probe TEXT SPEED PITCH [--band]
//                        [--kill-server-after MS | --freeze-server-after MS]
// --band sends through noise at 0 dB, fading of 10 dB every 8 s and a second station
// 300 Hz above at 25 wpm, 6 dB down.
// MS milliseconds into the text, the server whose pid file KEYLOFT_PULSE_PID_FILE
// names is killed (SIGKILL) or frozen (SIGSTOP). Prints, one per line:
// sounding-at-start 0|1, sounding-at-end 0|1, expected-ms N (the sender's time
// line), elapsed-ms N, lead-ms N (how long before the end the last wait returned).
#include "audio/audioengine.h"
#include "audio/soundtonepath.h"
#include "keying/bandconditions.h"
#include "keyingtimeline.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <csignal>
#include <cstdio>
#include <thread>

using namespace keyloft;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    const bool band = args.removeAll(QStringLiteral("--band")) > 0;
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: soundpath_probe TEXT SPEED PITCH "
                             "[--kill-server-after MS | --freeze-server-after MS]\n");
        return 2;
    }
    const QByteArray text = args[1].toLatin1();
    audio::test::FixedControls controls(args[2].toInt(), args[3].toInt());
    int killAfterMs = -1;
    int signal = SIGKILL;
    if (args.size() >= 6) {
        killAfterMs = args[5].toInt();
        if (args[4] == QLatin1String("--freeze-server-after"))
            signal = SIGSTOP;
    }

    keying::VirtualClock timeline;
    audio::test::sendText(text.toStdString(), controls, timeline);

    audio::AudioEngine engine;
    const bool soundingAtStart = engine.start();
    audio::SoundTonePath path(engine);
    if (band) {
        keying::BandConditions conditions;
        conditions.noise = keying::BandConditions::Noise{0, 500};
        conditions.fading = keying::BandConditions::Fading{10, 8};
        conditions.interference = keying::BandConditions::Interference{300, 25, -6};
        engine.setConditions(conditions);
    }

    std::thread killer;
    if (killAfterMs >= 0) {
        QFile pidFile(qEnvironmentVariable("KEYLOFT_PULSE_PID_FILE"));
        if (!pidFile.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "no server pid file to kill by\n");
            return 2;
        }
        const pid_t server = pidFile.readAll().trimmed().toInt();
        killer = std::thread([server, killAfterMs, signal] {
            std::this_thread::sleep_for(std::chrono::milliseconds(killAfterMs));
            ::kill(server, signal);
        });
    }

    QElapsedTimer elapsed;
    elapsed.start();
    audio::test::sendText(text.toStdString(), controls, path);
    const qint64 elapsedMs = elapsed.elapsed();
    if (killer.joinable())
        killer.join();

    std::printf("sounding-at-start %d\nsounding-at-end %d\nexpected-ms %lld\nelapsed-ms %lld\n"
                "lead-ms %d\n",
                soundingAtStart ? 1 : 0, engine.isSounding() ? 1 : 0,
                static_cast<long long>(timeline.nowMs()), static_cast<long long>(elapsedMs),
                engine.leadMs());
    return 0;
}
