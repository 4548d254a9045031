#include "tonestream.h"

#include "samplespan.h"

#include <algorithm>
#include <cstdlib>

namespace keyloft::keying {

namespace {

// A square-wave placement moves by this fraction of its distance from the output's
// report at each change: reports that jitter by a server's whole period (43 ms at
// 2048 frames) then move a tone's edge by little more than a millisecond, while a
// device clock that drifts from the monotonic one is still followed within seconds.
constexpr std::int64_t kSquarePull = 32;

// How long after a switch to the clock the keying may catch up with it: far longer
// than it takes to queue what the stall held up, which it does without waiting.
constexpr std::chrono::seconds kCatchUpWindow{1};

} // namespace

ToneStream::ToneStream(int sampleRate)
    : m_sampleRate(std::max(sampleRate, 1)), m_renderer(m_sampleRate), m_lastRead(Clock::now()),
      m_played(m_sampleRate, m_lastRead)
{}

std::int64_t ToneStream::appendTone(int freqHz, int durationMs)
{
    std::lock_guard lock(m_mutex);
    catchUpLocked(Clock::now());
    return m_renderer.appendTone(freqHz, durationMs);
}

std::int64_t ToneStream::appendSilence(int durationMs)
{
    std::lock_guard lock(m_mutex);
    catchUpLocked(Clock::now());
    return m_renderer.appendSilence(durationMs);
}

std::int64_t ToneStream::appendToneSamples(int freqHz, std::int64_t length)
{
    std::lock_guard lock(m_mutex);
    catchUpLocked(Clock::now());
    return m_renderer.appendToneSamples(freqHz, length);
}

std::int64_t ToneStream::appendSilenceSamples(std::int64_t length)
{
    std::lock_guard lock(m_mutex);
    catchUpLocked(Clock::now());
    return m_renderer.appendSilenceSamples(length);
}

std::int64_t ToneStream::appendClip(const SoundClip &clip)
{
    std::lock_guard lock(m_mutex);
    catchUpLocked(Clock::now());
    return m_renderer.appendClip(clip);
}

void ToneStream::setConditions(const BandConditions &conditions)
{
    std::lock_guard lock(m_mutex);
    m_renderer.setConditions(conditions);
}

void ToneStream::setSquareLatency(std::int64_t samples)
{
    std::lock_guard lock(m_mutex);
    m_squareLatency = std::max<std::int64_t>(samples, 0);
}

void ToneStream::setSquareWave(double hz, Clock::time_point now)
{
    std::lock_guard lock(m_mutex);
    catchUpLocked(now);
    std::int64_t at = m_renderer.position();
    if (!m_onClock)
        at = std::max(at, squarePlacementLocked(now));
    m_lastSquareChange = std::max(at, m_lastSquareChange);
    m_renderer.setSquareWave(hz, m_lastSquareChange);
}

std::int64_t ToneStream::squarePlacementLocked(Clock::time_point now)
{
    const std::int64_t reported = audibleLocked(now) + m_squareLatency;
    std::int64_t placed = reported;
    if (m_squareAnchor) {
        placed = *m_squareAnchor + samplesIn(now - m_squareAnchorAt, m_sampleRate);
        const std::int64_t apart = reported - placed;
        // Apart by more than the output holds, the output has stalled or started
        // afresh: the reports are taken as they are.
        if (std::abs(apart) > std::max<std::int64_t>(m_squareLatency, m_sampleRate / 10))
            placed = reported;
        else
            placed += apart / kSquarePull;
    }
    m_squareAnchor = placed;
    m_squareAnchorAt = now;
    return placed;
}

ToneStream::WaitResult ToneStream::waitUntil(std::int64_t position,
                                             std::chrono::milliseconds stallLimit)
{
    std::unique_lock lock(m_mutex);
    const Clock::time_point entered = Clock::now();
    for (;;) {
        const Clock::time_point now = Clock::now();
        if (m_onClock) {
            if (clockPositionLocked(now) >= position) {
                catchUpLocked(now);
                return WaitResult::Reached;
            }
            // The deadline is fixed by the time line, not by when we got here, so
            // late wake-ups never add up over a run.
            m_progress.wait_until(lock, clockTimeLocked(position));
            continue;
        }
        if (m_renderer.position() >= position)
            return WaitResult::Reached;
        // Each read notifies; an output that has gone quiet wakes us at its stall limit.
        const Clock::time_point giveUp = std::max(m_lastRead, entered) + stallLimit;
        if (now >= giveUp)
            return WaitResult::Stalled;
        m_progress.wait_until(lock, giveUp);
    }
}

void ToneStream::switchToClock(Clock::time_point now)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_onClock)
            return;
        // The time line goes on from the output's last read, not from now: an output
        // that stopped reading is noticed only some time later, and that time has
        // passed for the keying all the same. From what was heard then, not from what
        // was rendered: the sound the output still held is lost, and its time is kept
        // silently instead.
        const Clock::time_point from = m_outputRead ? std::min(m_lastRead, now) : now;
        m_clockBase = audibleLocked(from);
        m_clockStart = from;
        // Only a keying that was under way is held up; one that had queued nothing
        // starts afresh where the clock stands.
        if (m_outputRead && m_renderer.queuedEnd() > m_renderer.position())
            m_catchUpUntil = now + kCatchUpWindow;
        m_onClock = true;
        m_squareAnchor.reset();
    }
    m_progress.notify_all();
}

std::int64_t ToneStream::switchToOutput()
{
    std::int64_t first = 0;
    {
        std::lock_guard lock(m_mutex);
        first = m_renderer.position();
        if (!m_onClock)
            return first;
        const Clock::time_point now = Clock::now();
        // The output plays from where the clock stands, never from behind it.
        m_catchUpUntil.reset();
        catchUpLocked(now);
        m_renderer.silenceSounding();
        first = m_renderer.position();
        m_onClock = false;
        m_lastRead = now;
        m_outputRead = false;
        m_played.restart(first, now);
        m_squareAnchor.reset();
    }
    m_progress.notify_all();
    return first;
}

bool ToneStream::runsOnClock() const
{
    std::lock_guard lock(m_mutex);
    return m_onClock;
}

std::int64_t ToneStream::position() const
{
    std::lock_guard lock(m_mutex);
    return m_onClock ? clockPositionLocked(Clock::now()) : m_renderer.position();
}

std::int64_t ToneStream::queuedEnd() const
{
    std::lock_guard lock(m_mutex);
    const std::int64_t now = m_onClock ? clockPositionLocked(Clock::now()) : m_renderer.position();
    return std::max(m_renderer.queuedEnd(), now);
}

void ToneStream::notePlayed(std::int64_t position, Clock::time_point at)
{
    std::lock_guard lock(m_mutex);
    m_played.note(position, at);
}

std::int64_t ToneStream::audiblePosition() const
{
    return audiblePositionAt(Clock::now());
}

std::int64_t ToneStream::audiblePositionAt(Clock::time_point at) const
{
    std::lock_guard lock(m_mutex);
    return audibleLocked(at);
}

std::int64_t ToneStream::audibleLocked(Clock::time_point now) const
{
    if (m_onClock)
        return clockPositionLocked(now);
    return std::min(m_played.positionAt(now), m_renderer.position());
}

ToneStream::Clock::time_point ToneStream::whenAudible(std::int64_t position) const
{
    std::lock_guard lock(m_mutex);
    return whenAudibleLocked(position);
}

ToneStream::Clock::time_point ToneStream::whenAudibleLocked(std::int64_t position) const
{
    if (m_onClock)
        return clockTimeLocked(position);
    return m_played.timeOf(position);
}

void ToneStream::read(std::int16_t *out, std::size_t count, Clock::time_point at)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_onClock) {
            std::fill_n(out, count, std::int16_t{0});
            return;
        }
        if (m_source) {
            m_source->render(m_renderer.position() - m_sourceStart, out, count);
            // The keyed sound keeps its time under the source's.
            m_renderer.skip(static_cast<std::int64_t>(count));
        } else {
            m_renderer.render(out, count);
        }
        m_lastRead = at;
        m_outputRead = true;
        m_recentReads[m_reads++ % m_recentReads.size()] = static_cast<std::int64_t>(count);
    }
    m_progress.notify_all();
}

std::int64_t ToneStream::setSource(std::shared_ptr<SampleSource> source)
{
    std::lock_guard lock(m_mutex);
    catchUpLocked(Clock::now());
    m_source = std::move(source);
    m_sourceStart = m_renderer.position();
    return m_sourceStart;
}

void ToneStream::clearSource()
{
    std::shared_ptr<SampleSource> last;
    {
        std::lock_guard lock(m_mutex);
        last = std::move(m_source);
    }
    // Released outside the lock: the source's last owner may be this call.
}

std::int64_t ToneStream::largestRecentRead() const
{
    const std::lock_guard lock(m_mutex);
    // The first reads fill the server's whole buffer at once: not what it asks later.
    if (m_reads <= 2)
        return 0;
    return *std::max_element(m_recentReads.begin(), m_recentReads.end());
}

void ToneStream::catchUpLocked(Clock::time_point now)
{
    if (!m_onClock)
        return;
    std::int64_t target = clockPositionLocked(now);
    if (m_catchUpUntil) {
        // Right after a stall the queue ends behind the clock: what is queued next
        // follows it there, so that the keying's time line stays unbroken; it
        // passes silently as soon as it is queued, and what comes after the queue
        // has caught up is on time.
        if (m_renderer.queuedEnd() >= target || now >= *m_catchUpUntil)
            m_catchUpUntil.reset();
        else
            target = m_renderer.queuedEnd();
    }
    if (target > m_renderer.position())
        m_renderer.skip(target - m_renderer.position());
}

std::int64_t ToneStream::clockPositionLocked(Clock::time_point now) const
{
    return m_clockBase + samplesIn(now - m_clockStart, m_sampleRate);
}

ToneStream::Clock::time_point ToneStream::clockTimeLocked(std::int64_t position) const
{
    // Rounded up, so that at the returned time the position has surely passed.
    const std::int64_t samples = std::max<std::int64_t>(position - m_clockBase, 0);
    return m_clockStart + spanOf(samples, m_sampleRate, true);
}

} // namespace keyloft::keying
