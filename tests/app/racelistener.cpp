// Listens to Morse as a learner would, for the end-to-end test of the callsign race:
// reads raw sound (signed 16-bit, mono, 48 kHz) from standard input as it is
// recorded, and once a burst of tones is followed by a silence longer than any gap
// inside a callsign, writes what it heard on a line of its own: the characters, and
// the speed they were sent at in words per minute by PARIS (1200 / dot in ms), as
//     DL/K1ABC 24.0
// It knows the Morse code of letters, digits and "/" from its own table, not from the
// program's, and takes the speed from the sound alone.
// Usage: parec --raw --format=s16le --rate=48000 --channels=1 ... | race_listener
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr double kRate = 48000;
// The envelope is the rectified sound averaged over 2 ms: several periods of any tone
// Keyloft sounds, and short against a dot at 60 wpm (20 ms).
constexpr int kWindow = 96;
// Below this the sound is silence, whatever else was heard.
constexpr double kFloor = 300;
// A tone shorter than this is a click, not an element.
constexpr std::int64_t kShortest = 240;
// A burst ends after a silence this long, and after at least kEndUnits dots: a
// callsign holds no longer gap than a letter gap of three.
constexpr std::int64_t kLeastEnd = std::int64_t(0.35 * kRate);
constexpr std::int64_t kEndUnits = 12;

const std::vector<std::pair<char, std::string>> &morseTable()
{
    static const std::vector<std::pair<char, std::string>> table = {
        {'A', ".-"},    {'B', "-..."},  {'C', "-.-."},  {'D', "-.."},   {'E', "."},
        {'F', "..-."},  {'G', "--."},   {'H', "...."},  {'I', ".."},    {'J', ".---"},
        {'K', "-.-"},   {'L', ".-.."},  {'M', "--"},    {'N', "-."},    {'O', "---"},
        {'P', ".--."},  {'Q', "--.-"},  {'R', ".-."},   {'S', "..."},   {'T', "-"},
        {'U', "..-"},   {'V', "...-"},  {'W', ".--"},   {'X', "-..-"},  {'Y', "-.--"},
        {'Z', "--.."},  {'0', "-----"}, {'1', ".----"}, {'2', "..---"}, {'3', "...--"},
        {'4', "....-"}, {'5', "....."}, {'6', "-...."}, {'7', "--..."}, {'8', "---.."},
        {'9', "----."}, {'/', "-..-."},
    };
    return table;
}

char characterOf(const std::string &elements)
{
    for (const auto &[character, code] : morseTable()) {
        if (code == elements)
            return character;
    }
    return '?';
}

struct Tone
{
    std::int64_t start = 0;
    std::int64_t end = 0;
};

// The shortest tone or gap of the burst: one dot, as every callsign holds a digit,
// whose five elements have gaps of one dot between them.
std::int64_t shortestPart(const std::vector<Tone> &tones)
{
    std::int64_t shortest = tones.front().end - tones.front().start;
    for (std::size_t i = 0; i < tones.size(); ++i) {
        shortest = std::min(shortest, tones[i].end - tones[i].start);
        if (i > 0)
            shortest = std::min(shortest, tones[i].start - tones[i - 1].end);
    }
    return std::max<std::int64_t>(shortest, 1);
}

void tell(const std::vector<Tone> &tones)
{
    const auto rough = double(shortestPart(tones));
    std::string text;
    std::string elements;
    int units = 0;
    for (std::size_t i = 0; i < tones.size(); ++i) {
        if (i > 0) {
            const auto gap = double(tones[i].start - tones[i - 1].end);
            if (gap > 5 * rough) {
                text += characterOf(elements) + std::string(" ");
                elements.clear();
                units += 7;
            } else if (gap > 2 * rough) {
                text += characterOf(elements);
                elements.clear();
                units += 3;
            } else {
                units += 1;
            }
        }
        const bool dash = double(tones[i].end - tones[i].start) > 2 * rough;
        elements += dash ? '-' : '.';
        units += dash ? 3 : 1;
    }
    text += characterOf(elements);
    // The dot from the whole burst: its length over the dots it spans.
    const double dot = double(tones.back().end - tones.front().start) / units;
    std::printf("%s %.1f\n", text.c_str(), 1.2 * kRate / dot);
    std::fflush(stdout);
}

} // namespace

int main()
{
    std::vector<std::int16_t> chunk(4800);
    std::vector<double> window(kWindow, 0.0);
    double sum = 0;
    double peak = 0;
    std::int64_t at = 0;
    bool inTone = false;
    std::vector<Tone> tones;
    for (;;) {
        const std::size_t read =
            std::fread(chunk.data(), sizeof(std::int16_t), chunk.size(), stdin);
        if (read == 0)
            break;
        for (std::size_t i = 0; i < read; ++i, ++at) {
            const double level = std::abs(double(chunk[i]));
            double &oldest = window[std::size_t(at % kWindow)];
            sum += level - oldest;
            oldest = level;
            const double envelope = sum / kWindow;
            peak = std::max(peak, envelope);
            const bool on = envelope > std::max(kFloor, peak / 2);
            if (on && !inTone) {
                tones.push_back({at, at});
            } else if (!on && inTone) {
                tones.back().end = at;
                if (tones.back().end - tones.back().start < kShortest)
                    tones.pop_back();
            }
            inTone = on;
            if (!inTone && !tones.empty()) {
                const std::int64_t quiet = at - tones.back().end;
                if (quiet > std::max(kLeastEnd, kEndUnits * shortestPart(tones))) {
                    tell(tones);
                    tones.clear();
                }
            }
        }
    }
    if (!tones.empty() && !inTone)
        tell(tones);
    return 0;
}
