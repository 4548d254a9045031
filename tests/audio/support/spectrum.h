#pragma once

#include <vector>

namespace keyloft::audio::test {

// How far the energy of a keyed tone that lies more than bandHz away from pitchHz
// stays below the energy within bandHz of it, in decibels (negative: below). Key
// clicks show up as energy far from the pitch. The whole signal is analysed at once.
double offPitchLevelDb(const std::vector<float> &signal, int sampleRate, double pitchHz,
                       double bandHz);

} // namespace keyloft::audio::test
