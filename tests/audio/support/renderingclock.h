#pragma once

#include "keying/keyingclock.h"
#include "keying/tonerenderer.h"
#include "keying/virtualclock.h"

#include <vector>

namespace keyloft::audio::test {

// A keying clock that puts every tone and silence into a tone renderer, as the sound
// path does, and records the sender's own time line beside it. Nothing waits:
// render() turns everything queued into samples in memory.
class RenderingClock final : public keying::KeyingClock
{
public:
    explicit RenderingClock(int sampleRate = keying::ToneRenderer::kDefaultSampleRate)
        : m_renderer(sampleRate)
    {}

    void PlayTone(int freqHz, int durationMs) override;
    void SpeakerOff() override;
    void Sleep(int durationMs) override;

    keying::ToneRenderer &renderer() { return m_renderer; }
    const std::vector<keying::KeyingEvent> &events() const { return m_timeline.events(); }

    // Renders all that is queued, the last fall and tailMs of silence after it.
    std::vector<float> render(int tailMs = 50);

private:
    keying::ToneRenderer m_renderer;
    keying::VirtualClock m_timeline;
};

} // namespace keyloft::audio::test
