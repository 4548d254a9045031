#pragma once

#include <cstdint>
#include <optional>

namespace keyloft::keying {

// Where the keyed sound stands, as sample positions on the sound's own time line:
// what a display needs to show each character when it is heard rather than when it
// is queued. Any thread.
class SoundPosition
{
public:
    virtual ~SoundPosition() = default;

    // Samples per second of the time line.
    virtual int sampleRate() const = 0;
    // Where a tone or silence queued now would begin.
    virtual std::int64_t queuedEnd() const = 0;
    // The sample being heard now.
    virtual std::int64_t audiblePosition() const = 0;
};

// Where the sound of what is sent from now on will begin, for a sender that queues
// characters ahead of the keying: not known when the change is made, only once the
// keying reaches it. Window thread.
class SoundMarks
{
public:
    virtual ~SoundMarks() = default;

    // A mark for the sound sent from now on.
    virtual std::uint64_t markNext() const = 0;
    // Where that sound begins on the time line, once the keying has reached it (or
    // has run out of what was sent before it); none until then.
    virtual std::optional<std::int64_t> markPosition(std::uint64_t mark) const = 0;
};

} // namespace keyloft::keying
