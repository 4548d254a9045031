#pragma once

#include "keying/keyingclock.h"
#include "keying/soundposition.h"
#include "keying/virtualclock.h"

#include <QString>
#include <QStringList>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <limits>
#include <mutex>
#include <vector>

// The keying thread's time line in milliseconds: each tone and silence is written to
// the trace as it is queued, and the call returns once the test has let time run to
// its end. The test's thread plays the sound card: it lets time run.
class GatedClock final : public keyloft::keying::KeyingClock, public keyloft::keying::SoundPosition
{
public:
    void PlayTone(int freqHz, int durationMs) override
    {
        keep(QStringLiteral("T%1@%2").arg(durationMs).arg(freqHz), durationMs);
    }
    void SpeakerOff() override {}
    void Sleep(int durationMs) override
    {
        if (durationMs > 0)
            keep(QStringLiteral("S%1").arg(durationMs), durationMs);
    }

    int sampleRate() const override { return 1000; }
    std::int64_t queuedEnd() const override
    {
        const std::lock_guard lock(m_mutex);
        return m_end;
    }
    std::int64_t audiblePosition() const override
    {
        const std::lock_guard lock(m_mutex);
        return std::min(m_end, m_released);
    }

    // Lets time run up to ms (or without end), and waits until the keying has queued
    // past it or waits there.
    void runTo(std::int64_t ms)
    {
        std::unique_lock lock(m_mutex);
        m_released = ms;
        m_changed.notify_all();
    }
    void runFree() { runTo(std::numeric_limits<std::int64_t>::max()); }
    // Waits (a real wait, bounded) until the trace holds `count` entries.
    bool waitForTrace(qsizetype count)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(5),
                                  [&] { return m_trace.size() >= count; });
    }
    // Events a virtual clock recorded, written as this clock writes its trace.
    static QString traceOf(const std::vector<keyloft::keying::KeyingEvent> &events)
    {
        QStringList parts;
        for (const keyloft::keying::KeyingEvent &e : events) {
            if (e.kind == keyloft::keying::KeyingEvent::Kind::Tone)
                parts << QStringLiteral("T%1@%2").arg(e.durationMs).arg(e.freqHz);
            else if (e.kind == keyloft::keying::KeyingEvent::Kind::Silence && e.durationMs > 0)
                parts << QStringLiteral("S%1").arg(e.durationMs);
        }
        return parts.join(QLatin1Char(' '));
    }
    QString trace() const
    {
        const std::lock_guard lock(m_mutex);
        return m_trace.join(QLatin1Char(' '));
    }

private:
    void keep(const QString &entry, int durationMs)
    {
        std::unique_lock lock(m_mutex);
        m_trace << entry;
        m_end += durationMs;
        m_changed.notify_all();
        const std::int64_t end = m_end;
        m_changed.wait(lock, [&] { return m_released >= end; });
    }

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    QStringList m_trace;
    std::int64_t m_end = 0;
    std::int64_t m_released = 0;
};
