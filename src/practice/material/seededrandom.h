#pragma once

#include "practice/randomsource.h"

#include <QtGlobal>
#include <cstdint>
#include <random>

namespace keyloft::practice {

// Draws from a Mersenne Twister started at a seed: the same seed gives the same draws
// on every machine and build, so that a practice text can be made again from its seed.
// Does not read the clock; reseed() starts the seed's sequence over.
class SeededRandom final : public RandomSource
{
public:
    explicit SeededRandom(std::uint32_t seed);
    Q_DISABLE_COPY_MOVE(SeededRandom)

    int draw(int n) override;
    void reseed() override;

private:
    std::uint32_t m_seed;
    std::mt19937 m_engine;
};

} // namespace keyloft::practice
