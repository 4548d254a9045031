#pragma once

#include "keyingclock.h"
#include "sampleclock.h"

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

// One tone or silence given to the virtual clock as samples (SampleClock).
struct SampleSegment
{
    bool tone = false;
    int freqHz = 0;          // tones; 0 for silences
    std::int64_t start = 0;  // sample position where it began
    std::int64_t length = 0; // samples
    bool clip = false;       // the sound of a clip (its lead is a silence of its own)

    friend bool operator==(const SampleSegment &, const SampleSegment &) = default;
};

// A keying clock that sounds nothing and returns at once, recording every tone,
// silence, speaker-off and event-processing point on a virtual millisecond time
// line. processEvents() records the point, then forwards to the wrapped pump. As a
// sample clock it records each tone and silence on a time line of its own, in
// samples (48 kHz unless set).
class VirtualClock final : public KeyingClock, public SampleClock, public EventPump
{
public:
    explicit VirtualClock(EventPump *forwardTo = nullptr) : m_forwardTo(forwardTo) {}

    void PlayTone(int freqHz, int durationMs) override;
    void SpeakerOff() override;
    void Sleep(int durationMs) override;
    void processEvents() override;

    int sampleRate() const override { return m_sampleRate; }
    void setSampleRate(int rate) { m_sampleRate = rate; }
    void playToneSamples(int freqHz, std::int64_t samples) override;
    void keepSilenceSamples(std::int64_t samples) override;
    void playClip(const SoundClip &clip) override;
    const std::vector<SampleSegment> &segments() const { return m_segments; }
    std::int64_t nowSamples() const { return m_nowSamples; }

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
    int m_sampleRate = 48000;
    std::vector<SampleSegment> m_segments;
    std::int64_t m_nowSamples = 0;
};

} // namespace keyloft::keying
