#pragma once

#include <QString>

namespace keyloft::shell {

// The two text rules of the application's error box. Pure functions.

// The application title: the executable's file name without its folder and without
// everything from its first full stop, every character after the first in lower case.
// "/usr/bin/Keyloft.App" gives "Keyloft"; "/opt/KEYLOFT" gives "Keyloft".
QString applicationTitle(const QString &executablePath);

// An error message as the error box shows it: with a full stop added when its last
// character has a higher character code than the full stop (letters, digits, '?').
// "Disk full" gives "Disk full."; "Done." and "(none)" stay as they are.
QString errorBoxText(const QString &message);

} // namespace keyloft::shell
