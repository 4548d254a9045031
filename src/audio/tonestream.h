#pragma once

#include "keying/tonerenderer.h"

#include <QIODevice>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

namespace keyloft::audio {

// The keyed sound as a stream of 16-bit mono samples that an audio sink pulls, and
// the time line the keying waits on. Time is counted in samples: while a sink reads
// the stream, a sample has passed once it has been read; after switchToClock() the
// samples pass with the monotonic clock instead, silently. Every method is
// thread-safe: the keying queues and waits on one thread, the sink reads on another.
// Does not know the sink; it neither opens nor watches any device.
class ToneStream final : public QIODevice
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ToneStream)

public:
    using Clock = std::chrono::steady_clock;

    // sampleRate: samples per second, > 0.
    explicit ToneStream(int sampleRate = keying::ToneRenderer::kDefaultSampleRate,
                        QObject *parent = nullptr);

    int sampleRate() const { return m_sampleRate; }

    // Queue a tone (any pitch; see ToneRenderer::canSound) or a silence of
    // durationMs milliseconds, right after what is queued, or at the next sample
    // to pass if the queue has run dry. Return the sample position of its end.
    std::int64_t appendTone(int freqHz, int durationMs);
    std::int64_t appendSilence(int durationMs);
    // The emulated speaker's square wave in hertz, 0 for silence. While a sink
    // reads, the change is placed as far into the next read as the time since the
    // last one, so that it is heard one buffer later, not whenever the next read comes.
    void setSquareWave(double hz);

    enum class WaitResult
    {
        Reached,
        Stalled
    };
    // Blocks until the sample at `position` has passed. Returns Stalled instead when
    // a sink reads the stream and has read nothing for stallLimit: the caller then
    // decides whether to switchToClock() and wait again.
    WaitResult waitUntil(std::int64_t position, std::chrono::milliseconds stallLimit);

    // From now on samples pass with the monotonic clock, starting from the position
    // reached; reads return silence and move nothing. Wakes every waiter. One-way.
    void switchToClock();
    bool runsOnClock() const;

    // Samples passed so far, and the end of what is queued (at least that).
    std::int64_t position() const;
    std::int64_t queuedEnd() const;

    // The sink reports how far it has played (a sample position of this stream),
    // so that audiblePosition() can follow the sound rather than the reads.
    void notePlayed(std::int64_t position);
    // Where the sound is now, as a sample position: the last played position noted,
    // moved on with the clock and never past what has been read; on the clock,
    // position().
    std::int64_t audiblePosition() const;

    // Called on the reading thread after every read, without the lock held.
    std::function<void()> onRead;

    bool isSequential() const override { return true; }
    // Always plenty: the stream never ends, so the sink reads at its own pace.
    qint64 bytesAvailable() const override;

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 maxSize) override;

private:
    // Brings the renderer up to the clock's position while on the clock.
    void catchUpLocked(Clock::time_point now);
    std::int64_t clockPositionLocked(Clock::time_point now) const;
    Clock::time_point clockTimeLocked(std::int64_t position) const;

    const int m_sampleRate;
    mutable std::mutex m_mutex;
    std::condition_variable m_progress;
    keying::ToneRenderer m_renderer;
    bool m_onClock = false;
    Clock::time_point m_lastRead;
    std::int64_t m_clockBase = 0;
    Clock::time_point m_clockStart;
    std::int64_t m_played = 0;
    Clock::time_point m_playedAt;
    std::int64_t m_lastSquareChange = 0;
};

} // namespace keyloft::audio
