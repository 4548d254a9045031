#include "clockseededrandom.h"

#include <chrono>
#include <utility>

namespace keyloft::practice {

ClockSeededRandom::ClockSeededRandom(SeedSource seedSource)
    : m_seedSource(std::move(seedSource)), m_engine(m_seedSource())
{}

int ClockSeededRandom::draw(int n)
{
    return std::uniform_int_distribution<int>(0, n - 1)(m_engine);
}

void ClockSeededRandom::reseed()
{
    m_engine.seed(m_seedSource());
}

std::uint32_t ClockSeededRandom::monotonicClockSeed()
{
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(ticks).count());
}

} // namespace keyloft::practice
