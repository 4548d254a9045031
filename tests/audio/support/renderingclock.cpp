/*
 * Sends each tone and sleep both to a virtual clock and to a renderer, so that the samples can be
 * checked against the time line; SpeakerOff reaches only the clock.
 */
#include "renderingclock.h"

namespace keyloft::audio::test {

void RenderingClock::PlayTone(int freqHz, int durationMs)
{
    m_timeline.PlayTone(freqHz, durationMs);
    m_renderer.appendTone(freqHz, durationMs);
}

void RenderingClock::SpeakerOff()
{
    m_timeline.SpeakerOff();
}

void RenderingClock::Sleep(int durationMs)
{
    m_timeline.Sleep(durationMs);
    m_renderer.appendSilence(durationMs);
}

std::vector<float> RenderingClock::render(int tailMs)
{
    // Queued before the buffer is sized, so that queuedEnd() includes the tail.
    m_renderer.appendSilence(tailMs);
    std::vector<float> samples(
        static_cast<std::size_t>(m_renderer.queuedEnd() - m_renderer.position()));
    m_renderer.render(samples.data(), samples.size());
    return samples;
}

} // namespace keyloft::audio::test
