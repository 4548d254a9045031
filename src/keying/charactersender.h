#pragma once

#include <cstdint>

namespace keyloft::keying {

// Keys one character at a time, with the gap flag and the speed handler.
class CharacterSender
{
public:
    virtual ~CharacterSender() = default;

    // Sounds the character with its gaps, then processes events and sets GapsEnabled.
    virtual void Send(char16_t ch) = 0;
    // The speed control changed.
    virtual void SpeedTChange() = 0;
    // One dot unit in milliseconds (see dotlength.h); 0 until a Send or speed change.
    virtual std::int32_t DotLength() const = 0;
    // While false, the next character's letter gap (and word gap) is skipped.
    virtual bool GapsEnabled() const = 0;
    virtual void setGapsEnabled(bool enabled) = 0;
};

} // namespace keyloft::keying
