#pragma once

#include "keying/keyingclock.h"
#include "keying/sampleclock.h"

#include <memory>
#include <optional>

namespace keyloft::keying {
class SoundPosition;
} // namespace keyloft::keying

namespace keyloft::audio {

class AudioEngine;

// The program's tone output, chosen once at start: the tone service (each tone and
// silence a segment of the audio engine's stream) or the emulated PC speaker driven
// through its ports, made audible by the same engine. Owns the engine and starts it,
// waiting for the server or not; without a sound device both keep their timing
// silently.
class ToneOutput final
{
public:
    enum class Path
    {
        ToneService,
        SpeakerPorts
    };

    enum class Start
    {
        Waiting,     // for the sound server, as AudioEngine::start()
        InBackground // silently on the clock until the server answers
    };

    explicit ToneOutput(Path path, Start start = Start::Waiting);
    ~ToneOutput();
    ToneOutput(const ToneOutput &) = delete;
    ToneOutput &operator=(const ToneOutput &) = delete;

    // What the sender sounds through.
    keying::KeyingClock &clock();
    // What standard timing sounds through: the engine's stream, whichever path the
    // sender takes.
    keying::SampleClock &sampleClock();
    AudioEngine &engine();
    // True while the engine reaches a sound device.
    bool isSounding() const;
    // Where the sound stands, for a display that follows it; nullptr on the
    // speaker ports, whose changes are heard as they are made.
    keying::SoundPosition *soundPosition();
    // The lead of the sender's tones and silences on the tone service, for a sender
    // that keys on a thread of its own (see SoundTonePath::setKeyingLeadMs).
    void setKeyingLeadMs(std::optional<int> leadMs);

private:
    struct Parts;
    std::unique_ptr<Parts> m_parts;
};

} // namespace keyloft::audio
