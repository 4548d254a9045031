#include "app/controls/speedfigures.h"

#include "keying/dotlength.h"

#include <QCoreApplication>

namespace keyloft::app {

// PARIS as the sender sounds it: every dot is 1 unit of tone and 1 of silence, every
// dash 3 + 1; P, A, R, I, S make 12 + 6 + 8 + 4 + 6 = 36 units. Each letter ends with
// a letter gap of 3 x spacing and the word break adds 2 x spacing + 3 x spacing:
// 5 x 3 + 5 = 20 units per spacing step.
SpeedFigures speedFigures(int speedPosition, int spacing)
{
    const int dotMs = keying::dotLengthAtSend(speedPosition);
    const int unitsPerWord = 36 + 20 * spacing;
    return {dotMs, 1200.0 / dotMs, 60000.0 / (double(unitsPerWord) * dotMs)};
}

QString speedFiguresText(int speedPosition, int spacing)
{
    const SpeedFigures figures = speedFigures(speedPosition, spacing);
    return QCoreApplication::translate("keyloft::app::SpeedFigures",
                                       "Dot %1 ms: %2 wpm by PARIS, %3 wpm as sent at spacing %4")
        .arg(figures.dotMs)
        .arg(figures.parisWpm, 0, 'f', 1)
        .arg(figures.sentWpm, 0, 'f', 1)
        .arg(spacing);
}

} // namespace keyloft::app
