#pragma once

#include <complex>
#include <vector>

namespace keyloft::audio::test {

// In-place radix-2 fast Fourier transform; data.size() must be a power of two.
// The inverse includes the 1/n scaling.
void fft(std::vector<std::complex<double>> &data, bool inverse = false);

// The smallest power of two that is at least n.
std::size_t fftSize(std::size_t n);

} // namespace keyloft::audio::test
