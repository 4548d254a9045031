#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace keyloft::speech {

// A text-to-speech engine as the renderer sees it: one text at a time, into samples
// at the engine's own rate.
class Synthesizer
{
public:
    struct Speech
    {
        std::vector<std::int16_t> samples;
        int sampleRate = 0;
    };

    virtual ~Synthesizer() = default;

    // Makes the engine ready; empty when it is, else why it cannot speak, in words for
    // the user (without a full stop). Called once, before the first speak().
    virtual std::string load() = 0;
    // text spoken (plain ASCII). The same text gives the same samples every time.
    virtual Speech speak(const std::string &text) = 0;
};

} // namespace keyloft::speech
