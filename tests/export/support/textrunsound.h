#pragma once

#include "keying/virtualclock.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace keyloft::exporting::test {

// What the window's Text run sounds for a text with the caret at `caret`: the real
// run, on the tone renderer the sound path feeds, with the controls held still.
struct TextRunSound
{
    std::vector<keying::KeyingEvent> events; // the sender's time line
    std::vector<std::int16_t> samples;       // what the sound server would be given
};

TextRunSound textRunSound(const QString &text, int caret, int speed, int pitch, int spacing,
                          int sampleRate);

} // namespace keyloft::exporting::test
