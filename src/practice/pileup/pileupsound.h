#pragma once

#include "keying/bandconditions.h"
#include "keying/stationmix.h"
#include "practice/pileup/pileupdraw.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace keyloft::practice {

class Pileup;
struct PileupTransmission;

// A pileup's sound: the learner's sidetone and a station for each caller's place on
// one sample time line (keying::StationMix), the band over the callers and not over
// the sidetone, centred on the settings' pitch. The band's fist is not used: each
// caller keys with a fist of its own.
class PileupSound
{
public:
    PileupSound(const PileupSettings &settings, const keying::BandConditions &conditions = {});

    // Places a transmission (Pileup::take()) on its station.
    void place(const PileupTransmission &sending);
    // The next `count` samples of the pileup as it goes: takes from it what begins
    // within them, places it, and renders them.
    void render(Pileup &pileup, std::int16_t *out, std::size_t count);
    void render(Pileup &pileup, float *out, std::size_t count);
    // The next `count` samples of what has been placed.
    void render(std::int16_t *out, std::size_t count) { m_mix.render(out, count); }
    void render(float *out, std::size_t count) { m_mix.render(out, count); }

    std::int64_t position() const { return m_mix.position(); }
    int sampleRate() const { return m_mix.sampleRate(); }
    const keying::StationMix &mix() const { return m_mix; }
    keying::StationMix &mix() { return m_mix; }

private:
    void takeFrom(Pileup &pileup, std::size_t count);

    keying::StationMix m_mix;
};

} // namespace keyloft::practice
