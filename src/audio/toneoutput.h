#pragma once

#include "keying/keyingclock.h"

#include <memory>

namespace keyloft::audio {

class AudioEngine;

// The program's tone output, chosen once at start: the tone service (each tone and
// silence a segment of the audio engine's stream) or the emulated PC speaker driven
// through its ports, made audible by the same engine. Owns the engine and starts it;
// without a sound device both keep their timing silently.
class ToneOutput final
{
public:
    enum class Path
    {
        ToneService,
        SpeakerPorts
    };

    explicit ToneOutput(Path path);
    ~ToneOutput();
    ToneOutput(const ToneOutput &) = delete;
    ToneOutput &operator=(const ToneOutput &) = delete;

    // What the sender sounds through.
    keying::KeyingClock &clock();
    AudioEngine &engine();
    // True when the engine reached a sound device at start.
    bool isSounding() const;

private:
    struct Parts;
    std::unique_ptr<Parts> m_parts;
};

} // namespace keyloft::audio
