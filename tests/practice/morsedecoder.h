#pragma once

#include "keying/virtualclock.h"

#include <QString>
#include <vector>

// Reads back what a virtual clock sounded, for a dot of dotMs and spacing 1.
namespace morsedecoder {

// The sound as marks: "." dot, "-" dash, " " letter gap, "_" word gap; the silence
// between elements is left out. "A B" gives ".- _ -... ".
QString elements(const std::vector<keyloft::keying::KeyingEvent> &events, int dotMs);

// The sound as characters: each sign between letter gaps looked up in the Morse
// table, a word break as a blank, an unknown sign as "?". "A B" gives "A B".
QString heard(const std::vector<keyloft::keying::KeyingEvent> &events, int dotMs);

} // namespace morsedecoder
