#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace keyloft::keying {

// Sound made elsewhere (a spoken word) placed on the keyed time line: a silence, then
// the samples. It takes the time it lasts on the time line as a silence would, so the
// keying before and after it keeps its timing to the sample.
struct SoundClip
{
    // At the time line's rate, in -1..1; shared and never changed, so that a clip can
    // be queued on one thread and rendered on another.
    std::shared_ptr<const std::vector<float>> samples;
    // The silence before the samples, in samples.
    std::int64_t lead = 0;
    // Heard through the band's noise, fading and second station as the tones are;
    // otherwise heard clear, the band falling silent while it sounds.
    bool throughBand = false;

    std::int64_t soundLength() const
    {
        return samples ? static_cast<std::int64_t>(samples->size()) : 0;
    }
    // Its whole time on the time line.
    std::int64_t length() const { return lead + soundLength(); }
};

} // namespace keyloft::keying
