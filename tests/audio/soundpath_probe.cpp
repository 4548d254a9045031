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
//   --halt-server-after     stopped, and continued 1.5 s later
//   --suspend-sink-after    its sink "keyloft" suspended, and resumed 3 s later
// The server is the one whose pid file KEYLOFT_PULSE_PID_FILE names. Prints
// trouble-ended the moment the trouble has ended, then at the end, one per line:
// sounding-at-start 0|1, sounding-at-end 0|1, expected-ms N (the sender's time
// line), elapsed-ms N, lead-ms N (how long before the end the last wait returned),
// restored N (times the sound came back), back-after-ms N (from the trouble's end:
// the restart command done, its new server's sink caught up; the server continued;
// the sink resumed; to the sound's return; -1 when it did not come back),
// late-before-ms N and late-after-ms N: how much later than their schedule the tones
// are heard, before the trouble began and from then on, at most. A tone's schedule is
// the first tone's time plus its place on the sender's time line; its time is when
// the engine reckons its first sample heard (on the monotonic clock while there is no
// sound).
#include "audio/audioengine.h"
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
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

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

// Stops the server for `span`, then lets it go on.
bool stopServer(std::chrono::milliseconds span)
{
    const pid_t server = serverPid();
    if (::kill(server, SIGSTOP) != 0)
        return false;
    std::this_thread::sleep_for(span);
    return ::kill(server, SIGCONT) == 0;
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
        {QStringLiteral("--pause-server-after"), [] { return stopServer(3s); }},
        {QStringLiteral("--halt-server-after"), [] { return stopServer(1500ms); }},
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

// The sound path of the blocking beep service (as SoundTonePath, without a companion)
// that notes where each tone starts on the engine's time line and on the sender's.
class NotingPath final : public keying::KeyingClock
{
public:
    struct Tone
    {
        std::int64_t start = 0;  // samples, on the engine's time line
        std::int64_t lineMs = 0; // on the sender's
    };

    explicit NotingPath(audio::AudioEngine &engine) : m_engine(engine) {}

    void PlayTone(int freqHz, int durationMs) override
    {
        if (durationMs <= 0)
            return;
        const std::int64_t end = m_engine.queueTone(freqHz, durationMs);
        // Right after the end of the segment before, unless the queue had run dry.
        const std::int64_t length = (std::int64_t{durationMs} * m_engine.sampleRate() + 500) / 1000;
        {
            const std::lock_guard lock(m_mutex);
            m_tones.push_back({std::max(m_lastEnd, end - length), m_lineMs});
        }
        keep(end, durationMs);
    }
    void SpeakerOff() override {}
    void Sleep(int durationMs) override
    {
        if (durationMs > 0)
            keep(m_engine.queueSilence(durationMs), durationMs);
    }
    std::vector<Tone> tones() const
    {
        const std::lock_guard lock(m_mutex);
        return m_tones;
    }

private:
    void keep(std::int64_t end, int durationMs)
    {
        m_lastEnd = end;
        m_lineMs += durationMs;
        m_engine.waitForLead(end);
    }

    audio::AudioEngine &m_engine;
    mutable std::mutex m_mutex;
    std::vector<Tone> m_tones;
    std::int64_t m_lastEnd = 0;
    std::int64_t m_lineMs = 0;
};

// Notes every few milliseconds where the sound is and when that sample is heard, by
// the engine's reckoning, until stopped.
class HeardLog
{
public:
    explicit HeardLog(const audio::AudioEngine &engine)
        : m_thread([this, &engine] {
              while (!m_stop) {
                  const std::int64_t position = engine.audiblePosition();
                  {
                      const std::lock_guard lock(m_mutex);
                      m_heard.emplace_back(position, engine.whenAudible(position));
                  }
                  std::this_thread::sleep_for(std::chrono::milliseconds(2));
              }
          })
    {}
    ~HeardLog() { stop(); }
    void stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    // When the sample at `position` was heard: reckoned back from the first note at or
    // past it; nothing when it was never reached.
    std::optional<std::chrono::steady_clock::time_point> whenHeard(std::int64_t position,
                                                                   int sampleRate) const
    {
        const std::lock_guard lock(m_mutex);
        for (const auto &[at, when] : m_heard) {
            if (at >= position) {
                return when - std::chrono::microseconds((at - position) * 1'000'000 / sampleRate);
            }
        }
        return std::nullopt;
    }

private:
    std::atomic<bool> m_stop = false;
    mutable std::mutex m_mutex;
    std::vector<std::pair<std::int64_t, std::chrono::steady_clock::time_point>> m_heard;
    std::thread m_thread;
};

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
    NotingPath path(engine);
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
    std::atomic<std::chrono::steady_clock::time_point> troubleBegan =
        std::chrono::steady_clock::time_point::max();
    if (trouble != troubles().end()) {
        const int afterMs = args[5].toInt();
        troubler = std::thread([&, afterMs, act = trouble->second] {
            std::this_thread::sleep_for(std::chrono::milliseconds(afterMs));
            troubleBegan = std::chrono::steady_clock::now();
            troubled = act();
            troubleEndMs = sinceStart();
            // At once, for a benchmark that acts from that moment.
            std::printf("trouble-ended\n");
            std::fflush(stdout);
        });
    }

    QElapsedTimer elapsed;
    elapsed.start();
    HeardLog heardLog(engine);
    audio::test::sendText(text.toStdString(), controls, path);
    const qint64 elapsedMs = elapsed.elapsed();
    if (troubler.joinable())
        troubler.join();
    engine.waitUntilHeard(std::chrono::seconds(2));
    heardLog.stop();

    // How late each tone is against the first one and the sender's time line.
    long long lateBeforeMs = 0;
    long long lateAfterMs = 0;
    const std::vector<NotingPath::Tone> tones = path.tones();
    const auto firstHeard =
        tones.empty() ? std::nullopt : heardLog.whenHeard(tones.front().start, engine.sampleRate());
    for (const NotingPath::Tone &tone : tones) {
        const auto heard = heardLog.whenHeard(tone.start, engine.sampleRate());
        if (!firstHeard || !heard)
            continue;
        const auto due =
            *firstHeard + std::chrono::milliseconds(tone.lineMs - tones.front().lineMs);
        const long long lateMs =
            std::chrono::duration_cast<std::chrono::milliseconds>(*heard - due).count();
        long long &worst = due < troubleBegan.load() ? lateBeforeMs : lateAfterMs;
        worst = std::max(worst, lateMs);
    }
    if (!troubled) {
        std::fprintf(stderr, "the trouble %s could not be made\n", qPrintable(args[4]));
        return 2;
    }

    std::printf("sounding-at-start %d\nsounding-at-end %d\nexpected-ms %lld\nelapsed-ms %lld\n"
                "lead-ms %d\nrestored %d\nback-after-ms %lld\nlate-before-ms %lld\n"
                "late-after-ms %lld\n",
                soundingAtStart ? 1 : 0, engine.isSounding() ? 1 : 0,
                static_cast<long long>(timeline.nowMs()), static_cast<long long>(elapsedMs),
                engine.leadMs(), restored.load(), restored > 0 ? restoredAtMs - troubleEndMs : -1LL,
                lateBeforeMs, lateAfterMs);
    return 0;
}
