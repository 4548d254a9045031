#pragma once

#include <QIcon>

namespace keyloft::app {

// The program's icon: a scalable drawing with a 32 x 32 image of it for the sizes
// where no scalable icon engine is at hand.
QIcon programIcon();

} // namespace keyloft::app
