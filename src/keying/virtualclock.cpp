#include "virtualclock.h"

#include <algorithm>

namespace keyloft::keying {

void VirtualClock::record(KeyingEvent event)
{
    m_events.push_back(event);
    m_nowMs += event.durationMs;
    if (onEvent)
        onEvent(event);
}

void VirtualClock::PlayTone(int freqHz, int durationMs)
{
    record({KeyingEvent::Kind::Tone, m_nowMs, std::max(durationMs, 0), freqHz});
}

void VirtualClock::SpeakerOff()
{
    record({KeyingEvent::Kind::SpeakerOff, m_nowMs, 0, 0});
}

void VirtualClock::Sleep(int durationMs)
{
    record({KeyingEvent::Kind::Silence, m_nowMs, std::max(durationMs, 0), 0});
}

void VirtualClock::playToneSamples(int freqHz, std::int64_t samples)
{
    samples = std::max<std::int64_t>(samples, 0);
    m_segments.push_back({true, freqHz, m_nowSamples, samples});
    m_nowSamples += samples;
}

void VirtualClock::keepSilenceSamples(std::int64_t samples)
{
    samples = std::max<std::int64_t>(samples, 0);
    m_segments.push_back({false, 0, m_nowSamples, samples});
    m_nowSamples += samples;
}

void VirtualClock::playClip(const SoundClip &clip)
{
    if (clip.lead > 0)
        keepSilenceSamples(clip.lead);
    if (clip.soundLength() > 0) {
        m_segments.push_back({false, 0, m_nowSamples, clip.soundLength(), true});
        m_nowSamples += clip.soundLength();
    }
}

void VirtualClock::processEvents()
{
    record({KeyingEvent::Kind::Events, m_nowMs, 0, 0});
    if (m_forwardTo)
        m_forwardTo->processEvents();
}

} // namespace keyloft::keying
