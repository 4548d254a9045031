#include "spectrum.h"

#include "fft.h"

#include <algorithm>
#include <cmath>

namespace keyloft::audio::test {

double offPitchLevelDb(const std::vector<float> &signal, int sampleRate, double pitchHz,
                       double bandHz)
{
    std::vector<std::complex<double>> data(fftSize(signal.size()));
    std::copy(signal.begin(), signal.end(), data.begin());
    fft(data);
    const std::size_t n = data.size();
    double near = 0;
    double far = 0;
    // Real input: the bins up to half the sample rate hold all the energy.
    for (std::size_t k = 0; k <= n / 2; ++k) {
        const double hz = static_cast<double>(k) * sampleRate / static_cast<double>(n);
        (std::abs(hz - pitchHz) <= bandHz ? near : far) += std::norm(data[k]);
    }
    if (near <= 0)
        return 0;
    return 10.0 * std::log10(std::max(far, 1e-300) / near);
}

} // namespace keyloft::audio::test
