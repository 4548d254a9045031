#pragma once

#include <QString>

namespace keyloft::app {

// What a speed and spacing setting sound like.
struct SpeedFigures
{
    int dotMs;       // one dot unit as a character starts, in milliseconds
    double parisWpm; // words per minute by PARIS, 50 dot units a word: 1200 / dotMs
    double sentWpm;  // words per minute of PARIS and its word break as this sender
                     // times them: 36 + 20 x spacing dot units a word (56 at spacing 1)
};

// speedPosition 30..150, spacing factor 1..10.
SpeedFigures speedFigures(int speedPosition, int spacing);

// A short text of the figures for a tooltip.
QString speedFiguresText(int speedPosition, int spacing);

} // namespace keyloft::app
