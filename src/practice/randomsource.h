#pragma once

namespace keyloft::practice {

// The pseudo-random draws of the random runs.
class RandomSource
{
public:
    virtual ~RandomSource() = default;

    // Uniform draw: each of 0..n-1 with equal chance. n >= 1.
    virtual int draw(int n) = 0;
    // Seeds the generator afresh from the clock.
    virtual void reseed() = 0;
};

} // namespace keyloft::practice
