#include "tonestream.h"

#include <algorithm>
#include <cstring>

namespace keyloft::audio {

ToneStream::ToneStream(int sampleRate, QObject *parent)
    : QIODevice(parent), m_sampleRate(std::max(sampleRate, 1)), m_renderer(m_sampleRate),
      m_lastRead(Clock::now()), m_playedAt(m_lastRead)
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

void ToneStream::setSquareWave(double hz)
{
    std::lock_guard lock(m_mutex);
    std::int64_t at = m_renderer.position();
    if (!m_onClock) {
        // Reads come every 20 ms; a sink that has fallen behind gets no further offset.
        constexpr auto longest = std::chrono::milliseconds(50);
        const std::chrono::duration<double> since =
            std::min<Clock::duration>(Clock::now() - m_lastRead, longest);
        at += static_cast<std::int64_t>(since.count() * m_sampleRate);
    }
    m_lastSquareChange = std::max(at, m_lastSquareChange);
    m_renderer.setSquareWave(hz, m_lastSquareChange);
}

ToneStream::WaitResult ToneStream::waitUntil(std::int64_t position,
                                             std::chrono::milliseconds stallLimit)
{
    std::unique_lock lock(m_mutex);
    const Clock::time_point entered = Clock::now();
    for (;;) {
        if (m_onClock) {
            // The deadline is fixed by the time line, not by when we got here, so
            // late wake-ups never add up over a run.
            m_progress.wait_until(lock, clockTimeLocked(position));
            if (clockPositionLocked(Clock::now()) >= position) {
                catchUpLocked(Clock::now());
                return WaitResult::Reached;
            }
            continue;
        }
        if (m_renderer.position() >= position)
            return WaitResult::Reached;
        // Each read notifies; a sink that has gone quiet wakes us at its stall limit.
        const Clock::time_point giveUp = std::max(m_lastRead, entered) + stallLimit;
        if (Clock::now() >= giveUp)
            return WaitResult::Stalled;
        m_progress.wait_until(lock, giveUp);
    }
}

void ToneStream::switchToClock()
{
    {
        std::lock_guard lock(m_mutex);
        if (m_onClock)
            return;
        m_onClock = true;
        m_clockBase = m_renderer.position();
        m_clockStart = Clock::now();
    }
    m_progress.notify_all();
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

void ToneStream::notePlayed(std::int64_t position)
{
    std::lock_guard lock(m_mutex);
    m_played = position;
    m_playedAt = Clock::now();
}

std::int64_t ToneStream::audiblePosition() const
{
    std::lock_guard lock(m_mutex);
    const Clock::time_point now = Clock::now();
    if (m_onClock)
        return clockPositionLocked(now);
    const std::chrono::duration<double> since = now - m_playedAt;
    const auto moved = static_cast<std::int64_t>(since.count() * m_sampleRate);
    return std::min(m_played + moved, m_renderer.position());
}

qint64 ToneStream::bytesAvailable() const
{
    return QIODevice::bytesAvailable() + (qint64{1} << 30);
}

qint64 ToneStream::readData(char *data, qint64 maxSize)
{
    const auto count = static_cast<std::size_t>(maxSize / 2);
    {
        std::lock_guard lock(m_mutex);
        if (m_onClock) {
            std::memset(data, 0, count * 2);
            return static_cast<qint64>(count * 2);
        }
        // Through an int16 buffer of our own: `data` need not be aligned.
        std::int16_t chunk[1024];
        for (std::size_t done = 0; done < count;) {
            const std::size_t n = std::min(count - done, std::size(chunk));
            m_renderer.render(chunk, n);
            std::memcpy(data + 2 * done, chunk, 2 * n);
            done += n;
        }
        m_lastRead = Clock::now();
    }
    m_progress.notify_all();
    if (onRead)
        onRead();
    return static_cast<qint64>(count * 2);
}

qint64 ToneStream::writeData(const char *, qint64)
{
    return -1;
}

void ToneStream::catchUpLocked(Clock::time_point now)
{
    if (!m_onClock)
        return;
    const std::int64_t target = clockPositionLocked(now);
    if (target > m_renderer.position())
        m_renderer.skip(target - m_renderer.position());
}

std::int64_t ToneStream::clockPositionLocked(Clock::time_point now) const
{
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::nanoseconds>(now - m_clockStart).count();
    // Whole seconds apart from the rest, so that no product overflows on long runs.
    constexpr std::int64_t ns = 1'000'000'000;
    return m_clockBase + elapsed / ns * m_sampleRate + elapsed % ns * m_sampleRate / ns;
}

ToneStream::Clock::time_point ToneStream::clockTimeLocked(std::int64_t position) const
{
    // Rounded up, so that at the returned time the position has surely passed.
    const std::int64_t samples = std::max<std::int64_t>(position - m_clockBase, 0);
    constexpr std::int64_t ns = 1'000'000'000;
    const std::int64_t rest = samples % m_sampleRate;
    return m_clockStart + std::chrono::seconds(samples / m_sampleRate) +
           std::chrono::nanoseconds((rest * ns + m_sampleRate - 1) / m_sampleRate);
}

} // namespace keyloft::audio
