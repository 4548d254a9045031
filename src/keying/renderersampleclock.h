#pragma once

#include "keying/sampleclock.h"
#include "keying/tonerenderer.h"

namespace keyloft::keying {

// A SampleClock that queues each tone and silence on a ToneRenderer and returns at
// once: keying rendered ahead of its sound, such as a second station under the band's
// noise.
class RendererSampleClock final : public SampleClock
{
public:
    // The renderer must outlive the clock.
    explicit RendererSampleClock(ToneRenderer &renderer) : m_renderer(renderer) {}
    int sampleRate() const override { return m_renderer.sampleRate(); }
    void playToneSamples(int freqHz, std::int64_t samples) override
    {
        m_renderer.appendToneSamples(freqHz, samples);
    }
    void keepSilenceSamples(std::int64_t samples) override
    {
        m_renderer.appendSilenceSamples(samples);
    }
    void playClip(const SoundClip &clip) override { m_renderer.appendClip(clip); }

private:
    ToneRenderer &m_renderer;
};

} // namespace keyloft::keying
