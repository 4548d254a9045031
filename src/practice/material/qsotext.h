#pragma once

#include <QString>

namespace keyloft::practice {

class RandomSource;

// The overs of contacts as they are usually sent in telegraphy: a call, the answer,
// then each station's report (RST, name, place, rig, antenna, weather), the thanks and
// the 73. Names, places, reports, rigs, antennas and weather are drawn from lists,
// the callsigns by CallsignMaker.
struct QsoText
{
    // The overs of one contact; a text of more overs goes on with a new contact.
    static constexpr int kOversPerContact = 6;

    // overs overs, each on a line (or more) of its own.
    static QString draw(RandomSource &random, int overs);
};

} // namespace keyloft::practice
