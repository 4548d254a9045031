#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace keyloft::practice {

// A learner's own list of callsigns, read from a text of one callsign a line.
struct OwnCallsigns
{
    // The longest callsign taken, portable marks included.
    static constexpr qsizetype kMaxLength = 20;

    // The callsigns of the good lines, in capitals, in the order of the text.
    QStringList callsigns;
    // One message per bad line, in the order of the text: "Line 3: "K1 ABC" holds a
    // blank". Blanks around a callsign and empty lines are no fault.
    QStringList problems;

    // A callsign is made of letters (either case), digits and "/" and holds a letter
    // and a digit.
    static OwnCallsigns parse(QStringView text);
};

} // namespace keyloft::practice
