#pragma once

namespace keyloft::scoring {

// The points of one callsign of a callsign race:
//
//     right at the first hearing:  length × wpm
//     right after its one repeat:  length × wpm / 2, rounded down
//     wrong:                       0
//
// length: the callsign's characters as sent, "/" included; wpm: the character speed
// it was sent at. Both raise the points in proportion: a callsign twice as long takes
// twice as many characters to copy, and at twice the speed it is over in half the
// time, so the points follow the characters copied per unit of time. A repeat halves
// them, since a callsign heard twice had twice the time. Only the exact callsign is
// right: a contact logged with one character wrong is no contact.
constexpr int racePoints(int length, int wpm, bool right, bool repeated)
{
    if (!right || length < 1 || wpm < 1)
        return 0;
    const int points = length * wpm;
    return repeated ? points / 2 : points;
}

} // namespace keyloft::scoring
