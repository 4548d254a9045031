#pragma once

class QWidget;

namespace keyloft::app {

// Orca finds no value in a Qt 6.4 combo box (Qt gives it no selection to ask), and says
// only its label and role as it takes the focus; a value chosen with the arrow keys it
// says as the list's item. So each combo box of window (those it holds now) gives the
// value it shows as its description whenever it takes the focus, which Orca says after
// the role.
void describeComboValues(QWidget *window);

} // namespace keyloft::app
