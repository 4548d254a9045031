// The audio engine without a sound server keeps the keying's time line on the
// monotonic clock: how late each tone's or silence's call comes back, against the
// sender's time line, over a text at the fastest speed.
// The tests hold the other side: a call never comes back early.
//   silentclock_bench [--rounds N]
#include "audio/audioengine.h"
#include "audio/soundtonepath.h"
#include "keyingtimeline.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace keyloft;

namespace {

// Passes each tone and silence on and notes how late its call came back, in ms,
// against the first call: each later one should come back as much later as the time
// line has moved on since.
class Lateness final : public keying::KeyingClock
{
public:
    explicit Lateness(keying::KeyingClock &inner) : m_inner(inner) {}

    void PlayTone(int freqHz, int durationMs) override
    {
        m_inner.PlayTone(freqHz, durationMs);
        note(durationMs);
    }
    void SpeakerOff() override { m_inner.SpeakerOff(); }
    void Sleep(int durationMs) override
    {
        m_inner.Sleep(durationMs);
        note(durationMs);
    }

    std::vector<double> lateMs; // from the second call on

private:
    void note(int durationMs)
    {
        const auto now = std::chrono::steady_clock::now();
        m_lineMs += std::max(durationMs, 0);
        if (!m_started) {
            m_started = true;
            m_first = now;
            m_firstLineMs = m_lineMs;
            return;
        }
        const std::chrono::duration<double, std::milli> since = now - m_first;
        lateMs.push_back(since.count() - static_cast<double>(m_lineMs - m_firstLineMs));
    }

    keying::KeyingClock &m_inner;
    bool m_started = false;
    std::chrono::steady_clock::time_point m_first;
    std::int64_t m_firstLineMs = 0;
    std::int64_t m_lineMs = 0;
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const qsizetype at = args.indexOf(QStringLiteral("--rounds"));
    const int rounds = at >= 0 && at + 1 < args.size() ? args.at(at + 1).toInt() : 5;

    // A socket that does not exist: the engine keeps time silently.
    QTemporaryDir dir;
    qputenv("PULSE_SERVER", ("unix:" + dir.filePath(QStringLiteral("missing"))).toLocal8Bit());
    qputenv("QT_LOGGING_RULES", "keyloft.audio.warning=false");

    std::vector<double> late;
    for (int round = 0; round < rounds; ++round) {
        audio::AudioEngine::Options options;
        options.leadMs = 30;
        audio::AudioEngine engine(options);
        engine.start();
        audio::SoundTonePath path(engine);
        Lateness clock(path);
        audio::test::FixedControls controls(150, 750);
        audio::test::sendText("PARIS CQ TEST 73", controls, clock);
        late.insert(late.end(), clock.lateMs.begin(), clock.lateMs.end());
    }
    std::sort(late.begin(), late.end());
    std::printf("silent clock, %zu calls: late by median %.2f ms, max %.2f ms\n", late.size(),
                late[late.size() / 2], late.back());
    return 0;
}
