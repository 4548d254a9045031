// Renders Morse through the tone synthesis into memory, measures every tone and gap
// at half amplitude against the sender's own timing, and times the synthesis.
#include "keyingtimeline.h"
#include "renderingclock.h"
#include "toneedges.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string_view>

using namespace keyloft::audio::test;

int main()
{
    constexpr std::string_view text = "PARIS PARIS CQ TEST 73";
    constexpr int pitchHz = 750;
    constexpr int sampleRate = 48000;
    constexpr std::array speedPositions{30, 100, 150};
    constexpr int rounds = 5;

    double maxError = 0;
    bool countsMatch = true;
    double audioSeconds = 0;
    double renderSeconds = 0;
    for (const int speed : speedPositions) {
        FixedControls controls(speed, pitchHz);
        std::vector<float> samples;
        std::vector<keyloft::keying::KeyingEvent> events;
        // The fastest of a few rounds: the figure is the synthesis, not the machine's hiccups.
        double best = 1e30;
        for (int round = 0; round < rounds; ++round) {
            RenderingClock clock(sampleRate);
            sendText(text, controls, clock);
            const auto start = std::chrono::steady_clock::now();
            samples = clock.render();
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
            best = std::min(best, took.count());
            events = clock.events();
        }
        audioSeconds += static_cast<double>(samples.size()) / sampleRate;
        renderSeconds += best;

        const TimingMatch match =
            matchTiming(findTones(samples), expectedTones(events), sampleRate);
        if (!match.sameCount) {
            std::fprintf(stderr, "speed %d: found %zu tones, the sender sent %zu\n", speed,
                         match.found, match.expected);
            countsMatch = false;
        }
        maxError = std::max(maxError, match.maxError());
    }
    std::printf("timing max error: %ld samples\n", std::lround(maxError));
    std::printf("render speed: %.0f x real time\n", audioSeconds / renderSeconds);
    return countsMatch ? 0 : 1;
}
