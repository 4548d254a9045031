#pragma once

#include "keying/keyingclock.h"
#include "keying/virtualclock.h"

#include <cstdint>
#include <mutex>
#include <vector>

namespace keyloft::bench {

// Logs every tone and silence the sender asks for on its own millisecond time line,
// and forwards them to the sound path. Safe to call from any thread, so that it logs
// wherever the keying runs.
class KeyingLog final : public keying::KeyingClock
{
public:
    explicit KeyingLog(keying::KeyingClock &inner) : m_inner(inner) {}

    void PlayTone(int freqHz, int durationMs) override
    {
        record(keying::KeyingEvent::Kind::Tone, durationMs, freqHz);
        m_inner.PlayTone(freqHz, durationMs);
    }
    void SpeakerOff() override { m_inner.SpeakerOff(); }
    void Sleep(int durationMs) override
    {
        record(keying::KeyingEvent::Kind::Silence, durationMs, 0);
        m_inner.Sleep(durationMs);
    }

    int tones() const
    {
        const std::lock_guard lock(m_mutex);
        return m_tones;
    }
    std::vector<keying::KeyingEvent> events() const
    {
        const std::lock_guard lock(m_mutex);
        return m_events;
    }

private:
    void record(keying::KeyingEvent::Kind kind, int durationMs, int freqHz)
    {
        if (durationMs <= 0)
            return;
        const std::lock_guard lock(m_mutex);
        m_events.push_back({kind, m_nowMs, durationMs, freqHz});
        m_nowMs += durationMs;
        if (kind == keying::KeyingEvent::Kind::Tone)
            ++m_tones;
    }

    keying::KeyingClock &m_inner;
    mutable std::mutex m_mutex;
    std::vector<keying::KeyingEvent> m_events;
    std::int64_t m_nowMs = 0;
    int m_tones = 0;
};

} // namespace keyloft::bench
