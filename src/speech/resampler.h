#pragma once

#include <span>
#include <vector>

namespace keyloft::speech {

// Converts samples from one rate to another by band-limited (windowed-sinc)
// interpolation: nothing above the lower rate's half is kept, so nothing folds back
// as a whistle. The output lasts as long as the input, its length rounded down to
// whole samples. The same input always gives the same output.
std::vector<float> resample(std::span<const float> input, int fromRate, int toRate);

} // namespace keyloft::speech
