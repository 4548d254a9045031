#pragma once

#include <QString>

class QGridLayout;
class QLabel;
class QSpinBox;
class QWidget;

namespace keyloft::app {

// Parts the course's windows build their settings from.

// A spin box with its object name, range and unit.
QSpinBox *namedSpinBox(const QString &name, int min, int max, const QString &suffix);
// A caption at (row, column) of grid, with field beside it as its buddy.
void addFieldRow(QGridLayout *grid, int row, int column, const QString &caption, QWidget *field);
// The characters spaced out, so that marks stand apart.
QString spacedOut(const QString &characters);
// The characters as a list: "UKM" as "U, K, M".
QString listed(const QString &characters);
// A line that tells the band conditions the window sounds through (bandLabel), hidden
// while none are on; showBand sets it from BandSettings::summary().
QLabel *bandLabel();
void showBand(QLabel *label, const QString &summary);

} // namespace keyloft::app
