#pragma once

#include <QString>

namespace keyloft::shell {

// Where the settings file lives. Path arithmetic and two file-system checks; reads and
// writes no file.

// The settings file named after the executable: the last full stop or '/' of the path
// is found; a full stop and everything after it become ".ini", otherwise ".ini" is
// appended. "/opt/keyloft/keyloft.bin" gives "/opt/keyloft/keyloft.ini",
// "/opt/my.tools/keyloft" gives "/opt/my.tools/keyloft.ini".
QString settingsPathBeside(const QString &executablePath);

// The settings file to use: the one beside the executable when that file exists or its
// folder is writable (a portable copy), otherwise "keyloft.ini" in configFolder (an
// installed copy).
QString settingsFilePath(const QString &executablePath, const QString &configFolder);

// As above, with the user's configuration folder of this application
// (QStandardPaths::AppConfigLocation, which depends on the application's name).
QString settingsFilePath(const QString &executablePath);

} // namespace keyloft::shell
