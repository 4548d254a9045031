#pragma once

#include <chrono>
#include <cstdint>

namespace keyloft::keying {

// Conversions between a span of time and a count of samples at `rate` per second.
// Whole seconds are taken apart from the rest, so that no product overflows on long
// runs.

// The samples that fit in `span` (rounded towards zero).
inline std::int64_t samplesIn(std::chrono::nanoseconds span, std::int64_t rate)
{
    constexpr std::int64_t kNanosPerSecond = 1'000'000'000;
    const std::int64_t nanos = span.count();
    return nanos / kNanosPerSecond * rate + nanos % kNanosPerSecond * rate / kNanosPerSecond;
}

// How long `samples` last; rounded up, the samples have surely passed by then.
inline std::chrono::nanoseconds spanOf(std::int64_t samples, std::int64_t rate,
                                       bool roundUp = false)
{
    constexpr std::int64_t kNanosPerSecond = 1'000'000'000;
    const std::int64_t rest = samples % rate;
    return std::chrono::seconds(samples / rate) +
           std::chrono::nanoseconds((rest * kNanosPerSecond + (roundUp ? rate - 1 : 0)) / rate);
}

} // namespace keyloft::keying
