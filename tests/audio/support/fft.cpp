/*
 * Transforms complex samples in place, forward or inverse: first reorders them, then merges
 * transforms of doubling length until one spans the whole array. fftSize gives the length to which
 * callers pad.
 */
#include "fft.h"

#include <cmath>
#include <numbers>

namespace keyloft::audio::test {

void fft(std::vector<std::complex<double>> &data, bool inverse)
{
    const std::size_t n = data.size();
    // j counts in bit-reversed order: for n = 8, index 1 swaps with 4 and 3 with 6. Without i < j
    // each pair would be swapped back.
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(data[i], data[j]);
    }
    for (std::size_t length = 2; length <= n; length <<= 1) {
        const double sign = inverse ? 1.0 : -1.0;
        const std::size_t half = length / 2;
        for (std::size_t k = 0; k < half; ++k) {
            // Twiddles computed directly: a running product drifts over 2^20 points.
            const double angle = sign * 2.0 * std::numbers::pi * static_cast<double>(k) /
                                 static_cast<double>(length);
            const std::complex<double> w(std::cos(angle), std::sin(angle));
            for (std::size_t i = k; i < n; i += length) {
                const std::complex<double> odd = data[i + half] * w;
                data[i + half] = data[i] - odd;
                data[i] += odd;
            }
        }
    }
    if (inverse) {
        for (auto &value : data)
            value /= static_cast<double>(n);
    }
}

std::size_t fftSize(std::size_t n)
{
    // Starting at 1, an n of 0 gives 1; 5 gives 8.
    std::size_t size = 1;
    while (size < n)
        size <<= 1;
    return size;
}

} // namespace keyloft::audio::test
