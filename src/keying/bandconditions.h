#pragma once

#include <cstdint>
#include <optional>

namespace keyloft::keying {

// What the band does to the signal between the sender and the ear. Each condition is
// off while it is absent; with all of them absent the sound is exactly the keyed
// signal. Noise, fading and the second station are added where the tone is rendered
// (see BandStage); the fist changes the keying's timing (see FistClock).
struct BandConditions
{
    // White noise limited to bandwidthHz around the tone. The signal-to-noise ratio
    // compares the tone's power while the key is down (before fading) with the
    // noise's power inside that bandwidth.
    struct Noise
    {
        static constexpr double kMinSnrDb = -10;
        static constexpr double kMaxSnrDb = 30;
        static constexpr int kMinBandwidthHz = 100;
        static constexpr int kMaxBandwidthHz = 3000;
        static constexpr int kDefaultBandwidthHz = 500;

        double snrDb = 10;
        int bandwidthHz = kDefaultBandwidthHz;
    };
    // The signal's level sinks and recovers by depthDb once every periodSeconds.
    struct Fading
    {
        static constexpr double kMinDepthDb = 1;
        static constexpr double kMaxDepthDb = 40;
        static constexpr double kMinPeriodSeconds = 1;
        static constexpr double kMaxPeriodSeconds = 120;

        double depthDb = 10;
        double periodSeconds = 8;
    };
    // A second station sending random groups of its own offsetHz above the tone
    // (below when negative), at its own speed in words per minute and levelDb against
    // the signal; an offset that would take it below the lowest pitch sounded puts it
    // as far above. Nothing it sends is ever checked.
    struct Interference
    {
        static constexpr int kMinOffsetHz = 50;
        static constexpr int kMaxOffsetHz = 1000;
        static constexpr int kMinWpm = 5;
        static constexpr int kMaxWpm = 60;
        static constexpr double kMinLevelDb = -30;
        static constexpr double kMaxLevelDb = 10;

        int offsetHz = 300; // its magnitude kMinOffsetHz..kMaxOffsetHz
        int wpm = 20;
        double levelDb = -6;
    };
    // A hand key's timing: every element and gap is longer or shorter by up to
    // jitterPercent of a dot, and a dash lasts dashDotRatio dots.
    struct Fist
    {
        static constexpr double kMaxJitterPercent = 50;
        static constexpr double kMinDashDotRatio = 2;
        static constexpr double kMaxDashDotRatio = 5;
        static constexpr double kDefaultDashDotRatio = 3;

        double jitterPercent = 10;
        double dashDotRatio = kDefaultDashDotRatio;
    };

    std::optional<Noise> noise;
    std::optional<Fading> fading;
    std::optional<Interference> interference;
    std::optional<Fist> fist;
    // Makes every random choice repeatable: the noise, the fading's phase, the second
    // station's text and the fist. 0: a new seed for each practice.
    std::uint64_t seed = 1;

    // Whether anything is added where the tone is rendered.
    bool altersSound() const { return noise || fading || interference; }
    bool isOff() const { return !altersSound() && !fist; }
};

} // namespace keyloft::keying
