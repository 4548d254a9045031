#pragma once

namespace keyloft::keying {
class EmulatedSpeaker;
}

namespace keyloft::audio {

class AudioEngine;

// Lets the audio engine sound the emulated PC speaker of the port path: while it
// lives, each change of the speaker's square wave (both gate bits set, counter 2 in
// square-wave mode) goes to the engine's live square wave. The port path keeps its
// own time on the tick count; the engine only makes it heard.
class SpeakerAdapter final
{
public:
    // Both must outlive the adapter. Takes over speaker.onSoundChanged.
    SpeakerAdapter(keying::EmulatedSpeaker &speaker, AudioEngine &engine);
    ~SpeakerAdapter();

    SpeakerAdapter(const SpeakerAdapter &) = delete;
    SpeakerAdapter &operator=(const SpeakerAdapter &) = delete;

private:
    keying::EmulatedSpeaker &m_speaker;
    AudioEngine &m_engine;
};

} // namespace keyloft::audio
