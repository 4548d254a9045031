#pragma once

#include "keying/keyingclock.h"
#include "keying/sampleclock.h"

#include <cstdint>
#include <optional>

namespace keyloft::audio {

class AudioEngine;

// The tone path of the blocking beep service: each tone and silence is a segment of
// the audio engine's stream, and each call returns when the engine has rendered up
// to its lead before the segment's end (silently on the monotonic clock when there
// is no sound). Each tone ends by itself, so SpeakerOff has nothing to do. As a sample
// clock it does the same with lengths in samples (standard timing).
class SoundTonePath final : public keying::KeyingClock, public keying::SampleClock
{
public:
    // The engine must be started and outlive the path.
    explicit SoundTonePath(AudioEngine &engine) : m_engine(engine) {}

    SoundTonePath(const SoundTonePath &) = delete;
    SoundTonePath &operator=(const SoundTonePath &) = delete;

    void PlayTone(int freqHz, int durationMs) override;
    void SpeakerOff() override {}
    void Sleep(int durationMs) override;

    int sampleRate() const override;
    void playToneSamples(int freqHz, std::int64_t samples) override;
    void keepSilenceSamples(std::int64_t samples) override;
    void playClip(const keying::SoundClip &clip) override;
    std::optional<std::chrono::steady_clock::time_point> lastToneHeardAt() const override;
    bool keysInRealTime() const override { return true; }
    // Where the last tone queued ends on the engine's time line, in samples.
    std::int64_t lastToneEnd() const { return m_lastToneEnd; }

    // The lead of the tones and silences keyed in milliseconds (the sender's side), when
    // they are keyed on a thread that nothing else holds up; none: the engine's own.
    // Standard timing keeps the engine's lead.
    void setKeyingLeadMs(std::optional<int> leadMs) { m_keyingLeadMs = leadMs; }

private:
    void wait(std::int64_t end, std::optional<int> leadMs = std::nullopt);

    AudioEngine &m_engine;
    std::int64_t m_lastToneEnd = 0;
    std::optional<int> m_keyingLeadMs;
};

} // namespace keyloft::audio
