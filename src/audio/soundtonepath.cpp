#include "soundtonepath.h"

#include "audioengine.h"
#include "keying/soundposition.h"

namespace keyloft::audio {

void SoundTonePath::PlayTone(int freqHz, int durationMs)
{
    if (durationMs > 0)
        wait(m_engine.queueTone(freqHz, durationMs), m_keyingLeadMs);
}

void SoundTonePath::Sleep(int durationMs)
{
    if (durationMs > 0)
        wait(m_engine.queueSilence(durationMs), m_keyingLeadMs);
}

std::optional<std::chrono::steady_clock::time_point> SoundTonePath::lastToneHeardAt() const
{
    return m_engine.whenAudible(m_lastToneEnd);
}

int SoundTonePath::sampleRate() const
{
    return m_engine.sampleRate();
}

void SoundTonePath::playToneSamples(int freqHz, std::int64_t samples)
{
    if (samples <= 0)
        return;
    m_lastToneEnd = m_engine.queueToneSamples(freqHz, samples);
    wait(m_lastToneEnd);
}

void SoundTonePath::keepSilenceSamples(std::int64_t samples)
{
    if (samples > 0)
        wait(m_engine.queueSilenceSamples(samples));
}

void SoundTonePath::playClip(const keying::SoundClip &clip)
{
    if (clip.length() > 0)
        wait(m_engine.queueClip(clip));
}

void SoundTonePath::wait(std::int64_t end, std::optional<int> leadMs)
{
    m_engine.waitForLead(end, leadMs);
}

} // namespace keyloft::audio
