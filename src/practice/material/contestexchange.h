#pragma once

#include <QString>

namespace keyloft::practice {

class RandomSource;

// Contest exchanges as they are copied from the stations worked: the caller's
// callsign, the report 5NN, and the contest's exchange.
struct ContestExchange
{
    enum class Style
    {
        Serial, // a serial number of three digits at least: 5NN 042
        Zone,   // a CQ zone, 01 to 40: 5NN 14
        State   // a US state or Canadian province by its postal code: 5NN MA
    };

    // count exchanges of the style, one a line: "K1ABC 5NN 042".
    static QString draw(RandomSource &random, int count, Style style);
};

} // namespace keyloft::practice
