#pragma once

#include "keying/soundposition.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace keyloft::keying {

// A sound of its own played on a stream's time line, live: rendered a piece at a
// time as the output asks for it, so that what it plays may change while it plays.
class SampleSource
{
public:
    virtual ~SampleSource() = default;

    // The `count` samples from `position` on, counted from the sample the source
    // began at. Called on the output's thread. Pieces come in order and never
    // overlap, but one may begin after the last one's end: that time passed
    // silently (no output read), and the source goes on from there.
    virtual void render(std::int64_t position, std::int16_t *out, std::size_t count) = 0;
};

// Where a sample source is played: a stream that an output reads. Any thread.
class SourcePlayer : public SoundPosition
{
public:
    // Plays `source` in place of the keyed sound from the next sample the output
    // reads, until clearSource(); the keyed sound keeps its time meanwhile, unheard.
    // Returns that sample's position on the time line: the source's position 0.
    virtual std::int64_t setSource(std::shared_ptr<SampleSource> source) = 0;
    virtual void clearSource() = 0;
};

} // namespace keyloft::keying
