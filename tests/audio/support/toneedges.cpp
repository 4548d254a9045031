#include "toneedges.h"

#include "fft.h"

#include <algorithm>

namespace keyloft::audio::test {

std::vector<double> toneEnvelope(const std::vector<float> &signal, int smoothingSamples)
{
    std::vector<std::complex<double>> data(fftSize(signal.size()));
    std::copy(signal.begin(), signal.end(), data.begin());
    fft(data);
    // Analytic signal: positive frequencies doubled, negative ones dropped.
    const std::size_t n = data.size();
    for (std::size_t k = 1; k < n / 2; ++k)
        data[k] *= 2.0;
    for (std::size_t k = n / 2 + 1; k < n; ++k)
        data[k] = 0.0;
    fft(data, true);
    std::vector<double> envelope(signal.size());
    for (std::size_t i = 0; i < envelope.size(); ++i)
        envelope[i] = std::abs(data[i]);
    if (smoothingSamples <= 1)
        return envelope;
    std::vector<double> sums(envelope.size() + 1, 0.0);
    for (std::size_t i = 0; i < envelope.size(); ++i)
        sums[i + 1] = sums[i] + envelope[i];
    const auto window = static_cast<std::size_t>(smoothingSamples);
    for (std::size_t i = 0; i < envelope.size(); ++i) {
        const std::size_t lo = i >= window / 2 ? i - window / 2 : 0;
        const std::size_t hi = std::min(envelope.size(), lo + window);
        envelope[i] = (sums[hi] - sums[lo]) / static_cast<double>(hi - lo);
    }
    return envelope;
}

std::vector<ToneSpan> findTones(const std::vector<float> &signal, int smoothingSamples)
{
    const std::vector<double> envelope = toneEnvelope(signal, smoothingSamples);
    std::vector<ToneSpan> tones;
    if (envelope.empty())
        return tones;
    const double half = 0.5 * *std::max_element(envelope.begin(), envelope.end());
    if (half <= 0)
        return tones;
    // A tone already sounding at the first sample has no start to measure: skip it.
    bool inTone = envelope.front() >= half;
    bool haveStart = false;
    ToneSpan current;
    for (std::size_t i = 1; i < envelope.size(); ++i) {
        const double a = envelope[i - 1];
        const double b = envelope[i];
        const bool crossesUp = !inTone && a < half && b >= half;
        const bool crossesDown = inTone && a >= half && b < half;
        if (!crossesUp && !crossesDown)
            continue;
        const double at = static_cast<double>(i - 1) + (half - a) / (b - a);
        if (crossesUp) {
            current.start = at;
            haveStart = true;
        } else if (haveStart) {
            current.end = at;
            tones.push_back(current);
        }
        inTone = crossesUp;
    }
    return tones;
}

} // namespace keyloft::audio::test
