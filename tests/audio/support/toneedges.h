#pragma once

#include <vector>

namespace keyloft::audio::test {

// One tone found in a signal, between the points where its envelope crosses half
// of the loudest tone's amplitude; positions in samples, with fractions.
struct ToneSpan
{
    double start = 0;
    double end = 0;
    double length() const { return end - start; }
};

// Finds the tones in a signal by the magnitude of its analytic signal, which is the
// envelope itself as long as the keying is slower than the pitch (edges of a few
// milliseconds at a pitch of some hundred hertz).
// A square wave's envelope ripples within each period: give smoothingSamples of one
// period to average it over (the average is symmetric, so edges stay in place).
std::vector<ToneSpan> findTones(const std::vector<float> &signal, int smoothingSamples = 0);

// The envelope findTones works on: one value per sample.
std::vector<double> toneEnvelope(const std::vector<float> &signal, int smoothingSamples = 0);

} // namespace keyloft::audio::test
