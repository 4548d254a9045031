#pragma once

namespace keyloft::keying {

// One dot unit in milliseconds at a speed position (30..150, higher is faster). Every
// character starts at dotLengthAtSend; a speed change within a character gives its
// rest dotLengthAfterSpeedChange, a little slower, until the next character begins.
constexpr int dotLengthAtSend(int speedPosition)
{
    return 175 - speedPosition;
}

constexpr int dotLengthAfterSpeedChange(int speedPosition)
{
    return 190 - speedPosition;
}

} // namespace keyloft::keying
