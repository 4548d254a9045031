#pragma once

#include <QString>

namespace keyloft::practice {

class RandomSource;

// A callsign in its parts, as an amateur station's is built: a prefix of the ITU
// allocation (CallsignSeries), one digit, a suffix of one to three letters; perhaps
// a foreign prefix before it (DL/ for a station working from Germany) and a portable
// or mobile mark after it (/P, /M, /QRP).
struct Callsign
{
    QString foreignPrefix; // a prefix of another country, or empty
    QString prefix;
    QChar digit;
    QString suffix;
    QString mark; // "P", "M", "QRP" or empty

    // As it is sent: DL/K1ABC/P.
    QString text() const;
};

// Draws callsigns built like real ones. Knows nothing of which calls are issued.
class CallsignMaker
{
public:
    // One in kForeignOneIn calls is worked from abroad, one in kMarkOneIn carries a mark.
    static constexpr int kForeignOneIn = 12;
    static constexpr int kMarkOneIn = 8;

    explicit CallsignMaker(RandomSource &random) : m_random(random) {}

    Callsign next();

private:
    RandomSource &m_random;
};

} // namespace keyloft::practice
