#pragma once

#include <QString>

namespace keyloft::shell {

// The two text rules of the application's error box. Pure functions.

// The application title: the caption of the main window and of the error box alike,
// whatever the executable is called.
QString applicationTitle();

// An error message as the error box shows it: with a full stop added when its last
// character has a higher character code than the full stop (letters, digits, '?').
// "Disk full" gives "Disk full."; "Done." and "(none)" stay as they are.
QString errorBoxText(const QString &message);

} // namespace keyloft::shell
