#pragma once

#include "keying/keyingclock.h"

namespace keyloft::audio {

class AudioEngine;

// The tone path of the blocking beep service: each tone and silence is a segment of
// the audio engine's stream, and each call returns when the engine has played up to
// its lead before the segment's end (silently on the monotonic clock when there is
// no sound). Each tone ends by itself, so SpeakerOff has nothing to do.
class SoundTonePath final : public keying::KeyingClock
{
public:
    // The engine must be started and outlive the path.
    explicit SoundTonePath(AudioEngine &engine) : m_engine(engine) {}

    SoundTonePath(const SoundTonePath &) = delete;
    SoundTonePath &operator=(const SoundTonePath &) = delete;

    void PlayTone(int freqHz, int durationMs) override;
    void SpeakerOff() override {}
    void Sleep(int durationMs) override;

private:
    AudioEngine &m_engine;
};

} // namespace keyloft::audio
