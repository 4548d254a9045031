#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace keyloft::audio::test {

// Mono 16-bit PCM sound in memory, as a WAV file holds it.
struct WavData
{
    int sampleRate = 0;                // samples per second
    std::vector<std::int16_t> samples; // the first channel only
};

// Reads a 16-bit PCM WAV file. A data chunk whose length runs past the end of the
// file (a recorder stopped in a hurry) is read up to the end. On failure returns
// nothing and says why in *error.
std::optional<WavData> readWav(const std::string &path, std::string *error = nullptr);

// Writes mono 16-bit PCM; false when the file cannot be written.
bool writeWav(const std::string &path, const WavData &wav);

// Samples scaled to -1..1.
std::vector<float> toFloat(const std::vector<std::int16_t> &samples);

} // namespace keyloft::audio::test
