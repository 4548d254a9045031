// Measures a recording of Morse against the timing it should have: every tone and
// every gap between two tones, edges taken at half amplitude. Used by peer_bench.sh
// to compare Keyloft with another sender on the same text.
//
// Usage: peer_timing LABEL WAV TEXT sender SPEED_POSITION PITCH
//            the ideal is Keyloft's sender's own time line for TEXT
//        peer_timing LABEL WAV TEXT standard WPM
//            the ideal is the standard timing at WPM words per minute: dot 1200/WPM ms,
//            dash three dots, one dot within a character, three between characters,
//            seven between words
// Prints "LABEL timing max error: N ms"; details go to standard error, among them
// how many short dropouts inside tones were bridged (see bridgeDropouts). Exits 1 when
// the recording cannot be read or holds another number of tones than the ideal.
#include "keying/codetable.h"
#include "keying/dotlength.h"
#include "keyingtimeline.h"
#include "toneedges.h"
#include "wavfile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace keyloft;
using namespace keyloft::audio::test;

namespace {

// The standard timing, on a dot of 1200/WPM ms cut to whole milliseconds (exact at
// 10, 12, 15, 16, 20, 24, 25 or 30 wpm).
std::vector<ExpectedTone> standardTones(std::string_view text, int wpm)
{
    const int dot = 1200 / wpm;
    std::vector<ExpectedTone> tones;
    std::int64_t now = 0;
    bool afterCharacter = false; // a character has sounded since the last word break
    bool wordBreak = false;
    for (const char ch : text) {
        const keying::MorseCode code = keying::lookupMorse(static_cast<unsigned char>(ch));
        if (code.kind == keying::MorseCode::Kind::WordBreak) {
            wordBreak = afterCharacter;
            continue;
        }
        if (code.kind != keying::MorseCode::Kind::Elements)
            continue;
        if (afterCharacter)
            now += (wordBreak ? 7 : 3) * dot - dot; // the element gap is already counted
        for (const char element : code.elements) {
            const int length = element == '.' ? dot : 3 * dot;
            tones.push_back({now, length});
            now += length + dot;
        }
        afterCharacter = true;
        wordBreak = false;
    }
    return tones;
}

// A sender that misses its sound server's deadline leaves a hole of some
// milliseconds inside a tone. Real gaps last a dot or more, so holes shorter than a
// third of a dot are bridged, and counted, rather than taken for the end of a tone.
std::vector<ToneSpan> bridgeDropouts(const std::vector<ToneSpan> &spans, double dotSamples,
                                     int *bridged)
{
    std::vector<ToneSpan> merged;
    for (const ToneSpan &span : spans) {
        if (!merged.empty() && span.start - merged.back().end < dotSamples / 3) {
            merged.back().end = span.end;
            ++*bridged;
        } else {
            merged.push_back(span);
        }
    }
    return merged;
}

// For a recording that does not match: where each tone was found and where it belongs.
void printSideBySide(const std::vector<ToneSpan> &found, const std::vector<ExpectedTone> &expected,
                     double perMs)
{
    for (std::size_t i = 0; i < std::max(found.size(), expected.size()); ++i) {
        std::fprintf(stderr, "  %3zu", i);
        if (i < found.size())
            std::fprintf(stderr, "  found at %9.2f ms, %7.2f ms long", found[i].start / perMs,
                         found[i].length() / perMs);
        if (i < expected.size())
            std::fprintf(stderr, "  ideal at %7lld ms, %4d ms long",
                         static_cast<long long>(expected[i].startMs), expected[i].durationMs);
        std::fputc('\n', stderr);
    }
}

int usage()
{
    std::fputs("usage: peer_timing LABEL WAV TEXT sender SPEED_POSITION PITCH\n"
               "       peer_timing LABEL WAV TEXT standard WPM\n",
               stderr);
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 6)
        return usage();
    const std::string label = argv[1];
    const std::string wavPath = argv[2];
    const std::string text = argv[3];
    const std::string ideal = argv[4];

    std::vector<ExpectedTone> expected;
    int dotMs = 0;
    if (ideal == "sender" && argc == 7) {
        FixedControls controls(std::atoi(argv[5]), std::atoi(argv[6]));
        dotMs = keyloft::keying::dotLengthAtSend(controls.speed); // a steady speed
        keying::VirtualClock timeline;
        sendText(text, controls, timeline);
        expected = expectedTones(timeline.events());
    } else if (ideal == "standard" && argc == 6) {
        const int wpm = std::atoi(argv[5]);
        if (wpm <= 0)
            return usage();
        dotMs = 1200 / wpm;
        expected = standardTones(text, wpm);
    } else {
        return usage();
    }

    std::string error;
    const std::optional<WavData> wav = readWav(wavPath, &error);
    if (!wav) {
        std::fprintf(stderr, "%s: %s\n", wavPath.c_str(), error.c_str());
        return 1;
    }
    const double perMs = wav->sampleRate / 1000.0;
    int dropouts = 0;
    const std::vector<ToneSpan> found =
        bridgeDropouts(findTones(toFloat(wav->samples)), dotMs * perMs, &dropouts);
    if (dropouts > 0)
        std::fprintf(stderr, "%s: %d dropout(s) inside tones bridged\n", label.c_str(), dropouts);
    const TimingMatch match = matchTiming(found, expected, wav->sampleRate);
    if (!match.sameCount) {
        std::fprintf(stderr, "%s: found %zu tones, the text has %zu\n", label.c_str(), match.found,
                     match.expected);
        printSideBySide(found, expected, perMs);
        return 1;
    }
    std::fprintf(stderr, "%s: %zu tones; largest tone error %.2f ms, gap error %.2f ms (%s)\n",
                 label.c_str(), match.found, match.maxToneError / perMs, match.maxGapError / perMs,
                 match.worst.c_str());
    // Senders differ most in how long a word gap lasts; say how well the rest keeps time.
    double inWords = match.maxToneError;
    for (std::size_t i = 0; i + 1 < found.size(); ++i) {
        const std::int64_t gapMs =
            expected[i + 1].startMs - expected[i].startMs - expected[i].durationMs;
        if (gapMs < std::int64_t{5} * dotMs)
            inWords = std::max(inWords, std::abs((found[i + 1].start - found[i].end) -
                                                 static_cast<double>(gapMs) * perMs));
    }
    std::fprintf(stderr, "%s: largest error apart from word gaps %.2f ms\n", label.c_str(),
                 inWords / perMs);
    std::printf("%s timing max error: %.1f ms\n", label.c_str(), match.maxError() / perMs);
    return 0;
}
