#pragma once

#include "randomsource.h"

#include <QtGlobal>
#include <cstdint>
#include <functional>
#include <random>

namespace keyloft::practice {

// A Mersenne Twister that reseed() seeds from a 32-bit clock reading: by default
// the low 32 bits of the monotonic clock in nanoseconds, so two re-seedings a few
// microseconds apart give unrelated sequences.
class ClockSeededRandom final : public RandomSource
{
public:
    using SeedSource = std::function<std::uint32_t()>;

    // Seeds once from seedSource at construction.
    explicit ClockSeededRandom(SeedSource seedSource = monotonicClockSeed);
    Q_DISABLE_COPY_MOVE(ClockSeededRandom)

    int draw(int n) override;
    void reseed() override;

    // Low 32 bits of the monotonic clock's nanosecond count.
    static std::uint32_t monotonicClockSeed();

private:
    SeedSource m_seedSource;
    std::mt19937 m_engine;
};

} // namespace keyloft::practice
