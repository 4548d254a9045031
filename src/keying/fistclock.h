#pragma once

#include "bandconditions.h"
#include "keyingclock.h"
#include "sampleclock.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <random>

namespace keyloft::keying {

// Keys like a hand: passes every tone and silence on to the clock beneath with its
// length changed as a fist would. A dash (a tone longer than two dots) lasts
// dashDotRatio dots instead of three, and every tone and silence is longer or shorter
// by a random amount up to jitterPercent of a dot, never shorter than a fifth of a
// dot. The characters themselves are untouched, so a copy is checked against what was
// meant; the clock beneath times everything, so whatever follows its time line (the
// screen, the waits) follows the changed lengths. Without a fist it passes everything
// on exactly as given.
//
// The dot is read from the keying itself, whichever sender keys and however its
// speed changes: it is the shortest of the last few tones and silences, for every
// character holds a dot or a one-dot gap between its elements (or, a character of one
// dash, is next to one that does). The very first tone keeps its length, with the
// jitter of a third of it.
//
// The two sides may key on different threads (the runs on a keying thread, standard
// timing on the lesson player's), and the fist may change meanwhile: what it keeps is
// locked.
class FistClock final : public KeyingClock, public SampleClock
{
public:
    // keying and samples: the clocks beneath (either may be null when that side is not
    // used); they must outlive this one.
    FistClock(KeyingClock *keying, SampleClock *samples);

    // The fist from now on, its random lengths drawn from seed; none: exact keying.
    void setFist(const std::optional<BandConditions::Fist> &fist, std::uint64_t seed);

    void PlayTone(int freqHz, int durationMs) override;
    void SpeakerOff() override;
    void Sleep(int durationMs) override;

    int sampleRate() const override;
    void playToneSamples(int freqHz, std::int64_t samples) override;
    void keepSilenceSamples(std::int64_t samples) override;
    // A clip is no keying: it goes beneath as it is, and no hand changes its length.
    void playClip(const SoundClip &clip) override;
    std::optional<std::chrono::steady_clock::time_point> lastToneHeardAt() const override;
    bool keysInRealTime() const override { return m_samples && m_samples->keysInRealTime(); }

private:
    struct Side
    {
        std::array<double, 8> recent{};
        std::size_t count = 0;
        // Parts of a millisecond or sample not yet keyed, so that rounding never adds up.
        double carry = 0;
    };
    double dot(const Side &side, double length) const;
    // The length to key for `length` asked on `side`: as asked without a fist.
    double keyed(Side &side, double length, bool tone);
    double jitter(double dot);

    KeyingClock *m_keying;
    SampleClock *m_samples;
    mutable std::mutex m_mutex;
    std::optional<BandConditions::Fist> m_fist;
    std::mt19937_64 m_random;
    Side m_msSide;
    Side m_sampleSide;
};

} // namespace keyloft::keying
