#pragma once

#include "playedreckoning.h"
#include "samplesource.h"
#include "tonerenderer.h"

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

namespace keyloft::keying {

// The keyed sound as a stream of 16-bit mono samples that an audio output reads, and
// the time line the keying waits on. Time is counted in samples: while an output
// reads the stream, a sample has passed once it has been read; after switchToClock()
// the samples pass with the monotonic clock instead, silently. Every method is
// thread-safe: the keying queues and waits on one thread, the output reads on
// another. Knows no device and no sound server; it neither opens nor watches one.
class ToneStream final
{
public:
    using Clock = std::chrono::steady_clock;

    // sampleRate: samples per second, > 0.
    explicit ToneStream(int sampleRate = ToneRenderer::kDefaultSampleRate);
    ToneStream(const ToneStream &) = delete;
    ToneStream &operator=(const ToneStream &) = delete;

    int sampleRate() const { return m_sampleRate; }

    // Queue a tone (any pitch; see ToneRenderer::canSound) or a silence of
    // durationMs milliseconds, right after what is queued, or at the next sample to
    // pass if the queue has run dry. Return the sample position of its end.
    std::int64_t appendTone(int freqHz, int durationMs);
    std::int64_t appendSilence(int durationMs);
    // The same with the length in samples (see ToneRenderer::appendToneSamples).
    std::int64_t appendToneSamples(int freqHz, std::int64_t length);
    std::int64_t appendSilenceSamples(std::int64_t length);
    // A clip, as ToneRenderer::appendClip queues it.
    std::int64_t appendClip(const SoundClip &clip);

    // The emulated speaker's square wave in hertz, 0 for silence, changed at `now`.
    // The change is placed where the sound will be squareLatency samples later, so
    // that changes made at steady times are heard at the same steady times, however
    // unevenly the output reads or reports what it has played: the placement runs on
    // with the monotonic clock and is only drawn slowly towards the reports.
    void setSquareWave(double hz, Clock::time_point now = Clock::now());
    // The band's noise, fading and second station (see ToneRenderer::setConditions),
    // from the next sample read.
    void setConditions(const BandConditions &conditions);
    // How far ahead of the audible position square-wave changes are placed, in
    // samples: at least what the output buffers.
    void setSquareLatency(std::int64_t samples);

    enum class WaitResult
    {
        Reached, // the position has passed
        Stalled  // an output reads the stream and has read nothing for stallLimit
    };
    // Blocks until the sample at `position` has passed. Returns Stalled instead when
    // an output reads the stream and has read nothing for stallLimit: the caller then
    // decides whether to switchToClock() and wait again. Uses no processor time while
    // it waits, however long the output holds still.
    WaitResult waitUntil(std::int64_t position, std::chrono::milliseconds stallLimit);

    // From now on samples pass with the monotonic clock, silently; reads return
    // silence and move nothing. The clock runs from the output's last read: the
    // sample audible then is the one audible at that time, so the time the output
    // held still before the switch (a stopped server, one noticed only at the stall
    // limit) has passed all the same, and what it had rendered but not played is kept
    // as silence. Before the output's first read, the clock runs from `now`, at the
    // audible position. A keying that the stall held up with a segment still queued
    // comes back in step: what it queues right after the switch goes on from the end
    // of the queue, though that lies behind the clock, and passes at once, silently,
    // until the queue has caught up with the clock (or a second after the switch at
    // most). Wakes every waiter.
    void switchToClock(Clock::time_point now = Clock::now());
    // An output that opened late takes over from the clock: from the clock's position
    // on, samples pass with its reads again; a tone that began before is not heard,
    // the next one is. Call it before the output's first read.
    // Returns the position of the first sample the output will read. Wakes every
    // waiter; nothing changes when the stream is not on the clock.
    std::int64_t switchToOutput();
    bool runsOnClock() const;

    // Samples passed so far, and the end of what is queued (at least that).
    std::int64_t position() const;
    std::int64_t queuedEnd() const;

    // The output reports that the sample at `position` of this stream was heard at
    // `at`, so that audiblePosition() follows the sound rather than the reads.
    void notePlayed(std::int64_t position, Clock::time_point at);
    // Where the sound is now: the played positions noted, reconciled and moved on
    // with the clock (see PlayedReckoning), never past what has been read; on the
    // clock, position().
    std::int64_t audiblePosition() const;
    // The same at the time `at`.
    std::int64_t audiblePositionAt(Clock::time_point at) const;
    // When the sample at `position` is heard, by the same reckoning (a time already
    // past when it has been heard).
    Clock::time_point whenAudible(std::int64_t position) const;

    // A sound of its own in place of the keyed sound, from the next sample read until
    // clearSource() (see SourcePlayer). Returns that sample's position. On the clock
    // the source is not rendered; it goes on from the position of the next read.
    std::int64_t setSource(std::shared_ptr<SampleSource> source);
    void clearSource();

    // The output's side: the next `count` samples, rendered from the queue (silence
    // where it has run dry, and always once on the clock), read at `at`. Wakes the
    // waiters.
    void read(std::int16_t *out, std::size_t count, Clock::time_point at = Clock::now());
    // The most the output has read at once among its last reads: what a queue must
    // hold beyond the read position for the next read not to run dry.
    std::int64_t largestRecentRead() const;

private:
    // Brings the renderer up to the clock's position while on the clock.
    void catchUpLocked(Clock::time_point now);
    std::int64_t clockPositionLocked(Clock::time_point now) const;
    std::int64_t squarePlacementLocked(Clock::time_point now);
    Clock::time_point clockTimeLocked(std::int64_t position) const;
    std::int64_t audibleLocked(Clock::time_point now) const;
    Clock::time_point whenAudibleLocked(std::int64_t position) const;

    const int m_sampleRate;
    // The sizes of the last reads, oldest overwritten first.
    std::array<std::int64_t, 16> m_recentReads{};
    std::size_t m_reads = 0;
    mutable std::mutex m_mutex;
    std::condition_variable m_progress;
    ToneRenderer m_renderer;
    bool m_onClock = false;
    Clock::time_point m_lastRead;
    // Whether the output has read since it took over (or since the stream began).
    bool m_outputRead = false;
    std::int64_t m_clockBase = 0;
    Clock::time_point m_clockStart;
    // Until then, unless the queue has caught up with the clock, segments queued on
    // the clock go on from the queue's end (see switchToClock).
    std::optional<Clock::time_point> m_catchUpUntil;
    PlayedReckoning m_played;
    std::shared_ptr<SampleSource> m_source;
    std::int64_t m_sourceStart = 0;
    std::int64_t m_squareLatency = 0;
    std::int64_t m_lastSquareChange = 0;
    // Where the last square-wave change was placed by the clock, and when; unset
    // after a switch of time line.
    std::optional<std::int64_t> m_squareAnchor;
    Clock::time_point m_squareAnchorAt;
};

} // namespace keyloft::keying
