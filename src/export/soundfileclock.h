#pragma once

#include "keying/bandconditions.h"
#include "keying/keyingclock.h"
#include "keying/sampleclock.h"
#include "keying/tonerenderer.h"

#include <cstdint>
#include <vector>

namespace keyloft::exporting {

class SoundFileWriter;

// The keying clock of an export: every tone and silence goes onto the live sound
// path's ToneRenderer, at the writer's sample rate, and nothing waits. writeQueued()
// renders what is queued into the file, so the file holds to the sample what the
// sound server would have been given. Time ends where the last silence ends; the
// sender closes every tone with a silence longer than its fall.
class SoundFileClock final : public keying::KeyingClock, public keying::SampleClock
{
public:
    // The writer must be open and outlive the clock.
    explicit SoundFileClock(SoundFileWriter &writer);

    // The band's noise, fading and second station over the tones (see
    // ToneRenderer::setConditions); none by default.
    void setConditions(const keying::BandConditions &conditions)
    {
        m_renderer.setConditions(conditions);
    }

    void PlayTone(int freqHz, int durationMs) override;
    // Each tone ends by itself.
    void SpeakerOff() override {}
    void Sleep(int durationMs) override;

    int sampleRate() const override { return m_renderer.sampleRate(); }
    void playToneSamples(int freqHz, std::int64_t samples) override;
    void keepSilenceSamples(std::int64_t samples) override;
    void playClip(const keying::SoundClip &clip) override { m_renderer.appendClip(clip); }

    // Samples queued and not yet written.
    std::int64_t queuedSamples() const { return m_renderer.queuedEnd() - m_renderer.position(); }
    // Samples written so far.
    std::int64_t writtenSamples() const { return m_renderer.position(); }
    // Renders and writes up to maxSamples of what is queued; false when the writer
    // fails (see SoundFileWriter::error()).
    bool writeQueued(std::int64_t maxSamples);

private:
    SoundFileWriter &m_writer;
    keying::ToneRenderer m_renderer;
    std::vector<std::int16_t> m_buffer;
};

} // namespace keyloft::exporting
