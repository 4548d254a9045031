#pragma once

namespace keyloft::keying {

// The three controls the sender reads, each afresh at the moment it needs it.
class SenderControls
{
public:
    virtual ~SenderControls() = default;

    // Speed track bar position, 30..150 (higher is faster).
    virtual int speedPosition() const = 0;
    // Tone pitch in hertz: the tone field's value, as typed while it has the focus.
    virtual int pitchHz() const = 0;
    // Spacing factor 1..10 that stretches the letter and word gaps.
    virtual int spacingFactor() const = 0;
};

} // namespace keyloft::keying
