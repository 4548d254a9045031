#pragma once

#include <cstdint>
#include <functional>

namespace keyloft::keying {

// What a run sends through: one character at a time, with the gap flag and the speed
// handler. A sender may key as it is called (MorseSender) or queue the characters
// ahead of the sound and key them on a thread of its own (QueuedSender); the runs
// tell it where they poll for a stop and what of their own work belongs to each
// character, and are the same either way.
class CharacterSender
{
public:
    virtual ~CharacterSender() = default;

    // Sounds the character with its gaps (or queues it to be sounded so), then
    // processes events and sets GapsEnabled.
    virtual void Send(char16_t ch) = 0;
    // The speed control changed.
    virtual void SpeedTChange() = 0;
    // One dot unit in milliseconds (see dotlength.h); 0 until a Send or speed change.
    virtual std::int32_t DotLength() const = 0;
    // While false, the next character's letter gap (and word gap) is skipped.
    virtual bool GapsEnabled() const = 0;
    virtual void setGapsEnabled(bool enabled) = 0;

    // Work that belongs to the next character sent (showing it, noting it in the
    // record): done when that character begins to be keyed, and never when it is
    // taken back by cutAfterCurrent(). A sender that keys as it is called does it now.
    virtual void defer(std::function<void()> work) = 0;
    // The run polls for a stop here: what is sent from here on may be taken back.
    virtual void markStopPoint() {}
    // A stop was asked for: the character being keyed ends, and so does anything sent
    // after it up to the next stop point; the rest is taken back, with its deferred
    // work, and what the run sends until its next stop point is dropped.
    virtual void cutAfterCurrent() {}
    // The run has ended: returns once everything sent has been keyed and its work
    // done, handling events meanwhile.
    virtual void drain() {}
};

} // namespace keyloft::keying
