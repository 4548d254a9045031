#pragma once

#include "keying/bandconditions.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace keyloft::app {

// The band conditions as the Band Conditions window keeps them: every condition's
// values, whether it is on or not, so that one switched off and on again comes back as
// it was. Kept in the Practice menu's settings file (PracticeSettings::band()).
struct BandSettings
{
    keying::BandConditions::Noise noise;
    keying::BandConditions::Fading fading;
    keying::BandConditions::Interference interference;
    keying::BandConditions::Fist fist;
    bool noiseOn = false;
    bool fadingOn = false;
    bool interferenceOn = false;
    bool fistOn = false;
    // 0: a new band for each practice.
    std::uint64_t seed = 0;

    // The conditions in force: those switched on.
    keying::BandConditions conditions() const;
    // The noise's signal-to-noise ratio in tenths of a decibel, as the history keeps
    // it; none while the noise is off.
    std::optional<int> snrTenthsDb() const;
    // The conditions in force in one line for the windows that sound through them, as
    // "Band conditions: noise at +3 dB, fading"; empty while none is on.
    QString summary() const;

    friend bool operator==(const BandSettings &, const BandSettings &);
};

} // namespace keyloft::app
