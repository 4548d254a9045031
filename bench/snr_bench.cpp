// Renders a steady tone through the band's noise at set signal-to-noise ratios and
// measures the ratio back from the samples: the tone's power from its amplitude at
// the pitch, the noise's from the spectrum of what is left, inside 500 Hz around the
// pitch. Prints each measurement and the largest error.
// Usage: snr_bench [seconds per ratio]   (default 20)
#include "fft.h"
#include "keying/bandconditions.h"
#include "keying/tonerenderer.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <vector>

using keyloft::keying::BandConditions;
using keyloft::keying::ToneRenderer;

namespace {

constexpr int kRate = 48000;
constexpr double kPitch = 750;
constexpr double kBandwidth = 500;
constexpr std::size_t kBlock = 65536;

double measuredSnrDb(const std::vector<float> &samples)
{
    // The tone by least squares at its known pitch: its complex amplitude.
    std::complex<double> sum;
    const double w = 2 * std::numbers::pi * kPitch / kRate;
    for (std::size_t n = 0; n < samples.size(); ++n)
        sum += double(samples[n]) * std::polar(1.0, -w * double(n));
    const std::complex<double> amplitude = 2.0 * sum / double(samples.size());
    const double signalPower = std::norm(amplitude) / 2;

    // What is left, in Hann-windowed blocks: the power of the bins inside the band
    // (both signs of frequency), by Parseval's theorem with the window's own power.
    std::vector<double> window(kBlock);
    double windowPower = 0;
    for (std::size_t n = 0; n < kBlock; ++n) {
        window[n] = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * double(n) / double(kBlock));
        windowPower += window[n] * window[n];
    }
    double noisePower = 0;
    int blocks = 0;
    for (std::size_t at = 0; at + kBlock <= samples.size(); at += kBlock / 2, ++blocks) {
        std::vector<std::complex<double>> data(kBlock);
        for (std::size_t n = 0; n < kBlock; ++n) {
            const std::size_t i = at + n;
            const double tone = std::real(amplitude * std::polar(1.0, w * double(i)));
            data[n] = window[n] * (double(samples[i]) - tone);
        }
        keyloft::audio::test::fft(data);
        double inBand = 0;
        for (std::size_t k = 0; k < kBlock / 2; ++k) {
            const double hz = double(k) * kRate / double(kBlock);
            if (std::abs(hz - kPitch) <= kBandwidth / 2)
                inBand += 2 * std::norm(data[k]);
        }
        noisePower += inBand / (double(kBlock) * windowPower);
    }
    noisePower /= blocks;
    return 10 * std::log10(signalPower / noisePower);
}

} // namespace

int main(int argc, char **argv)
{
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    double worst = 0;
    for (const double snr : {20.0, 10.0, 0.0, -6.0}) {
        BandConditions conditions;
        conditions.noise = BandConditions::Noise{snr, int(kBandwidth)};
        conditions.seed = 2026;
        ToneRenderer renderer(kRate);
        renderer.setConditions(conditions);
        renderer.appendTone(int(kPitch), seconds * 1000 + 1000);
        // The first half second holds the band's fade-in and the tone's rise: left out.
        std::vector<float> skipped(kRate / 2);
        renderer.render(skipped.data(), skipped.size());
        std::vector<float> samples(std::size_t(seconds) * kRate);
        renderer.render(samples.data(), samples.size());
        const double measured = measuredSnrDb(samples);
        worst = std::max(worst, std::abs(measured - snr));
        std::printf("snr %+.0f dB: measured %+.2f dB in %.0f Hz around %.0f Hz\n", snr, measured,
                    kBandwidth, kPitch);
    }
    std::printf("snr error: max %.2f dB\n", worst);
    return 0;
}
