#include "practice/material/seededrandom.h"

namespace keyloft::practice {

SeededRandom::SeededRandom(std::uint32_t seed) : m_seed(seed), m_engine(seed) {}

int SeededRandom::draw(int n)
{
    // The standard distributions may differ between libraries; rejection on the
    // engine's own 32-bit output does not, and keeps every value equally likely.
    const std::uint64_t range = std::uint64_t(1) << 32;
    const auto span = std::uint64_t(n);
    const std::uint64_t limit = range - range % span;
    for (;;) {
        const std::uint64_t value = m_engine();
        if (value < limit)
            return int(value % span);
    }
}

void SeededRandom::reseed()
{
    m_engine.seed(m_seed);
}

} // namespace keyloft::practice
