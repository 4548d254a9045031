#pragma once

#include "keyingclock.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace keyloft::keying {

// One thing the keying did, on the virtual time line.
struct KeyingEvent
{
    enum class Kind
    {
        Tone,
        Silence,
        SpeakerOff,
        Events
    };

    Kind kind;
    std::int64_t startMs; // virtual time when it began
    int durationMs;       // Tone and Silence; 0 otherwise
    int freqHz;           // Tone; 0 otherwise

    friend bool operator==(const KeyingEvent &, const KeyingEvent &) = default;
};

// A keying clock that sounds nothing and returns at once, recording every tone,
// silence, speaker-off and event-processing point on a virtual millisecond time
// line. processEvents() records the point, then forwards to the wrapped pump.
class VirtualClock final : public KeyingClock, public EventPump
{
public:
    explicit VirtualClock(EventPump *forwardTo = nullptr) : m_forwardTo(forwardTo) {}

    void PlayTone(int freqHz, int durationMs) override;
    void SpeakerOff() override;
    void Sleep(int durationMs) override;
    void processEvents() override;

    void setForwardTo(EventPump *pump) { m_forwardTo = pump; }

    const std::vector<KeyingEvent> &events() const { return m_events; }
    std::int64_t nowMs() const { return m_nowMs; }
    void clear() { m_events.clear(); }

    // Called after each event is recorded (before forwarding event processing),
    // so a test can act at a chosen point, e.g. post a click after the third tone.
    std::function<void(const KeyingEvent &)> onEvent;

private:
    void record(KeyingEvent event);

    EventPump *m_forwardTo;
    std::vector<KeyingEvent> m_events;
    std::int64_t m_nowMs = 0;
};

} // namespace keyloft::keying
