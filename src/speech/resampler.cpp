#include "resampler.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <numeric>

namespace keyloft::speech {

namespace {

// Zero crossings of the sinc on each side of the centre, at the lower rate.
constexpr int kZeroCrossings = 16;
// The pass band ends this far below the lower rate's half: room for the filter to fall.
constexpr double kPassFraction = 0.92;
// Above this many phases, each output sample's filter is worked out as it is needed.
constexpr std::int64_t kMaxTablePhases = 4096;

double blackman(double x) // x in -1..1
{
    const double a = std::numbers::pi * (x + 1.0);
    return 0.42 - 0.5 * std::cos(a) + 0.08 * std::cos(2.0 * a);
}

} // namespace

std::vector<float> resample(std::span<const float> input, int fromRate, int toRate)
{
    if (fromRate <= 0 || toRate <= 0 || input.empty())
        return {};
    if (fromRate == toRate)
        return {input.begin(), input.end()};
    // Output sample n lies at input position n * down / up.
    const std::int64_t divisor = std::gcd(fromRate, toRate);
    const std::int64_t up = toRate / divisor;
    const std::int64_t down = fromRate / divisor;
    // The cut-off in cycles per input sample, and the filter's half width in input samples.
    const double cutoff = 0.5 * kPassFraction * std::min(1.0, double(toRate) / fromRate);
    const int half = static_cast<int>(std::ceil(kZeroCrossings / (2.0 * cutoff)));
    const auto taps = 2 * static_cast<std::size_t>(half);

    // The filter for an output at `phase` / up past input sample i, over the input
    // samples i - half + 1 .. i + half.
    const auto weights = [&](std::int64_t phase, float *into) {
        const double frac = double(phase) / double(up);
        for (int k = 0; k < 2 * half; ++k) {
            const double x = double(k - half + 1) - frac; // input sample's distance
            const double t = 2.0 * cutoff * x;
            const double sinc =
                t == 0.0 ? 1.0 : std::sin(std::numbers::pi * t) / (std::numbers::pi * t);
            into[k] = static_cast<float>(2.0 * cutoff * sinc * blackman(x / half));
        }
    };
    std::vector<float> table;
    const bool tabled = up <= kMaxTablePhases;
    if (tabled) {
        table.resize(static_cast<std::size_t>(up) * taps);
        for (std::int64_t phase = 0; phase < up; ++phase)
            weights(phase, table.data() + static_cast<std::size_t>(phase) * taps);
    }
    std::vector<float> own(taps);

    const auto inputLength = static_cast<std::int64_t>(input.size());
    const std::int64_t outputLength = inputLength * up / down;
    std::vector<float> output(static_cast<std::size_t>(outputLength));
    for (std::int64_t n = 0; n < outputLength; ++n) {
        const std::int64_t at = n * down;
        const std::int64_t i = at / up;
        const std::int64_t phase = at % up;
        const float *filter = own.data();
        if (tabled)
            filter = table.data() + static_cast<std::size_t>(phase) * taps;
        else
            weights(phase, own.data());
        double sum = 0;
        const std::int64_t first = i - half + 1;
        const std::int64_t from = std::max<std::int64_t>(first, 0);
        const std::int64_t to = std::min<std::int64_t>(i + half, inputLength - 1);
        for (std::int64_t k = from; k <= to; ++k)
            sum += double(filter[k - first]) * input[static_cast<std::size_t>(k)];
        output[static_cast<std::size_t>(n)] = static_cast<float>(sum);
    }
    return output;
}

} // namespace keyloft::speech
