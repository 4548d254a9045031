// What the sender's thread costs while the sound server holds still: a text is sent
// through the audio engine, and the default sink is suspended for a while in the
// middle. Prints the main thread's processor time during the suspension, and
// over the same span of a run without one, as a share of one core.
//
// Run it under scripts/with-pulse.sh or scripts/with-pipewire.sh:
//   suspend_bench [--suspend-seconds S] [--runs N]
#include "audio/audioengine.h"
#include "audio/soundtonepath.h"
#include "benchoptions.h"
#include "keyingtimeline.h"

#include <QCoreApplication>
#include <QProcess>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <pthread.h>
#include <string>
#include <thread>

using namespace keyloft;
using namespace keyloft::audio::test;
using namespace std::chrono_literals;

namespace {

constexpr int kSpeed = 100;
constexpr int kPitch = 750;
constexpr auto kSettle = 2s; // sound before the suspension begins

double threadSeconds(clockid_t clock)
{
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

struct Result
{
    double cpuShare = 0; // of one core, over the span
    bool sounding = false;
};

// Sends for kSettle + span + 2 s; suspends the default sink over the span if asked.
Result sendOnce(std::chrono::seconds span, bool suspend)
{
    Result result;
    audio::AudioEngine engine;
    if (!engine.start())
        return result;
    audio::SoundTonePath path(engine);
    FixedControls controls(kSpeed, kPitch);

    clockid_t mainClock{};
    pthread_getcpuclockid(pthread_self(), &mainClock);
    std::atomic<bool> done = false;
    double spent = 0;
    std::thread watcher([&] {
        std::this_thread::sleep_for(kSettle);
        const auto suspendSink = [](const char *state) {
            QProcess::execute(QStringLiteral("pactl"),
                              {QStringLiteral("suspend-sink"), QStringLiteral("@DEFAULT_SINK@"),
                               QString::fromLatin1(state)});
        };
        if (suspend)
            suspendSink("1");
        const double before = threadSeconds(mainClock);
        std::this_thread::sleep_for(span);
        spent = threadSeconds(mainClock) - before;
        if (suspend)
            suspendSink("0");
        done = true;
    });
    const auto started = std::chrono::steady_clock::now();
    const auto until = started + kSettle + span + 2s;
    while (std::chrono::steady_clock::now() < until)
        sendText("PARIS CQ TEST 73 ", controls, path);
    watcher.join();
    result.cpuShare = spent / std::chrono::duration<double>(span).count();
    result.sounding = engine.isSounding();
    return result;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const auto span =
        std::chrono::seconds(intOption(args, QStringLiteral("--suspend-seconds"), 10));
    const int runs = intOption(args, QStringLiteral("--runs"), 3);
    if (qEnvironmentVariableIsEmpty("PULSE_SERVER")) {
        std::fprintf(stderr, "run under scripts/with-pulse.sh or scripts/with-pipewire.sh\n");
        return 2;
    }
    const QString server =
        qEnvironmentVariable("KEYLOFT_SOUND_SERVER", QStringLiteral("pulseaudio"));
    std::printf("server: %s; text at speed %d; suspensions of %lld s\n", qPrintable(server), kSpeed,
                static_cast<long long>(span.count()));
    double worstSuspended = 0;
    double worstPlaying = 0;
    for (int i = 1; i <= runs; ++i) {
        const Result playing = sendOnce(span, false);
        const Result suspended = sendOnce(span, true);
        std::printf("run %d: main thread %.2f %% of a core while playing, %.2f %% while "
                    "suspended\n",
                    i, playing.cpuShare * 100, suspended.cpuShare * 100);
        std::fflush(stdout);
        worstPlaying = std::max(worstPlaying, playing.cpuShare);
        worstSuspended = std::max(worstSuspended, suspended.cpuShare);
    }
    std::printf("main thread CPU while playing: max %.2f %% of a core\n", worstPlaying * 100);
    std::printf("main thread CPU during a %lld s suspend: max %.2f %% of a core\n",
                static_cast<long long>(span.count()), worstSuspended * 100);
    return 0;
}
