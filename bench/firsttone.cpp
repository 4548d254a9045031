// Reads a recording as it comes, 16-bit mono samples at 48 kHz on standard input
// (parec --raw), and prints, for each pitch given, when the first tone of that pitch
// arrived: "PITCH MICROSECONDS" on the system clock (as bash's EPOCHREALTIME), once.
// A sink's monitor hands the sound on as the sink plays it, so this is when the
// server's output carried the tone, to within a block of 20 ms. Ends once every pitch
// has come, or at the end of the input; driven by soundback_bench.sh.
// Usage: parec -d keyloft.monitor --raw --latency-msec=10 --rate=48000 --channels=1
//        --format=s16le | firsttone PITCH...
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <optional>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kSampleRate = 48000;
// 20 ms: pitches on a 50 Hz grid fill it with whole periods, so a steady tone of one
// leaves nothing at another.
constexpr int kBlock = 960;
constexpr int kPitchStep = kSampleRate / kBlock;
// A tenth of full scale: a fifth of the level Keyloft and keyloft-export play at, so a
// tone counts once it fills a fifth of a block; the leak of another pitch through a
// keying edge stays far below.
constexpr double kThreshold = 0.1;

// The amplitude of `pitch` in a block, by the Goertzel filter, as a fraction of full scale.
double amplitudeAt(const std::vector<std::int16_t> &block, int pitch)
{
    const double coefficient = 2 * std::cos(2 * std::numbers::pi * pitch / kSampleRate);
    double previous = 0;
    double beforePrevious = 0;
    for (const std::int16_t sample : block) {
        const double current = sample / 32768.0 + coefficient * previous - beforePrevious;
        beforePrevious = previous;
        previous = current;
    }
    const double power = previous * previous + beforePrevious * beforePrevious -
                         coefficient * previous * beforePrevious;
    return 2 * std::sqrt(std::max(power, 0.0)) / static_cast<double>(block.size());
}

std::optional<int> parsePitch(const char *text)
{
    char *end = nullptr;
    const long pitch = std::strtol(text, &end, 10);
    if (*end != '\0' || pitch <= 0 || pitch % kPitchStep != 0 || 2 * pitch >= kSampleRate)
        return std::nullopt;
    return static_cast<int>(pitch);
}

} // namespace

int main(int argc, char *argv[])
{
    std::vector<int> pitches;
    for (int i = 1; i < argc; ++i) {
        const std::optional<int> pitch = parsePitch(argv[i]);
        if (!pitch) {
            std::fprintf(stderr, "firsttone: a pitch is a multiple of %d Hz below %d: %s\n",
                         kPitchStep, kSampleRate / 2, argv[i]);
            return 2;
        }
        pitches.push_back(*pitch);
    }
    if (pitches.empty()) {
        std::fprintf(stderr, "usage: parec ... --raw | firsttone PITCH...\n");
        return 2;
    }

    std::vector<bool> found(pitches.size(), false);
    std::size_t left = pitches.size();
    std::vector<std::int16_t> block;
    block.reserve(kBlock);
    std::array<unsigned char, 4096> bytes{};
    std::size_t kept = 0; // an odd byte held over to the next read
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, bytes.data() + kept, bytes.size() - kept);
        if (got <= 0)
            break;
        const auto arrived = std::chrono::duration_cast<std::chrono::microseconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count();
        const std::size_t total = kept + static_cast<std::size_t>(got);
        for (std::size_t i = 0; i + 1 < total; i += 2) {
            block.push_back(static_cast<std::int16_t>(bytes[i] | (bytes[i + 1] << 8)));
            if (block.size() < kBlock)
                continue;
            for (std::size_t p = 0; p < pitches.size(); ++p) {
                if (found[p] || amplitudeAt(block, pitches[p]) < kThreshold)
                    continue;
                found[p] = true;
                --left;
                std::printf("%d %lld\n", pitches[p], static_cast<long long>(arrived));
                std::fflush(stdout);
            }
            if (left == 0)
                return 0;
            block.clear();
        }
        kept = total % 2;
        if (kept != 0)
            bytes[0] = bytes[total - 1];
    }
    return 0;
}
