#pragma once

#include <QString>

namespace keyloft::practice {

// How a character sounds, written out for a learner to see or to hear read: its dots
// and dashes in the order sounded. Empty for a character with no sound of its own (a
// blank, one the code table does not know).

// Drawn: "· · −" for U, each element apart so that it reads at a glance.
QString drawnPattern(QChar character);
// Spoken, for a screen reader: "dot dot dash" for U.
QString spokenPattern(QChar character);

} // namespace keyloft::practice
