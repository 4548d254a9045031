/*
 * Turns a pileup's transmissions into samples block by block: rendering from a pileup first takes
 * what begins within the block and places it on its station, and only then mixes the block.
 */
#include "practice/pileup/pileupsound.h"

#include "practice/pileup/pileup.h"

#include <algorithm>
#include <vector>

namespace keyloft::practice {

namespace {

std::vector<keying::StationMix::Station> stationsOf(const PileupSettings &settings)
{
    std::vector<keying::StationMix::Station> stations;
    // The index in this list is PileupTransmission::station, so the sidetone must come first; it
    // alone bypasses the band.
    stations.push_back({Pileup::kSidetoneGain, false});
    const int places =
        std::clamp(settings.callers, PileupSettings::kMinCallers, PileupSettings::kMaxCallers);
    for (int place = 0; place < places; ++place)
        stations.push_back({1.0, true});
    return stations;
}

} // namespace

PileupSound::PileupSound(const PileupSettings &settings, const keying::BandConditions &conditions)
    : m_mix(settings.sampleRate, stationsOf(settings), conditions, settings.pitchHz)
{}

void PileupSound::place(const PileupTransmission &sending)
{
    m_mix.place(sending.station, sending.start, sending.pitchHz, sending.gain, sending.segments);
}

void PileupSound::takeFrom(Pileup &pileup, std::size_t count)
{
    // At position 48000 with a count of 480, this takes sendings beginning before 48480, and the
    // learner's next one can begin no earlier than that.
    for (const PileupTransmission &sending :
         pileup.take(position() + static_cast<std::int64_t>(count)))
        place(sending);
}

void PileupSound::render(Pileup &pileup, std::int16_t *out, std::size_t count)
{
    takeFrom(pileup, count);
    m_mix.render(out, count);
}

void PileupSound::render(Pileup &pileup, float *out, std::size_t count)
{
    takeFrom(pileup, count);
    m_mix.render(out, count);
}

} // namespace keyloft::practice
