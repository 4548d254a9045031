/*
 * Picks the settings path from the executable's path and what the file system says at the moment
 * of the call; nothing is remembered between calls.
 */
#include "shell/settingslocation.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace keyloft::shell {

QString settingsPathBeside(const QString &executablePath)
{
    qsizetype i = executablePath.size() - 1;
    // Stopping at '/' too keeps a full stop in a folder's name from being taken for an extension;
    // i ends at -1 when neither occurs.
    while (i >= 0 && executablePath.at(i) != u'.' && executablePath.at(i) != u'/')
        --i;
    if (i >= 0 && executablePath.at(i) == u'.')
        return executablePath.first(i) + QStringLiteral(".ini");
    return executablePath + QStringLiteral(".ini");
}

QString settingsFilePath(const QString &executablePath, const QString &configFolder)
{
    QString beside = settingsPathBeside(executablePath);
    const QFileInfo info(beside);
    // An existing file is chosen even if it cannot be written.
    if (info.exists() || QFileInfo(info.absolutePath()).isWritable())
        return beside;
    return QDir(configFolder).filePath(QStringLiteral("keyloft.ini"));
}

QString settingsFilePath(const QString &executablePath)
{
    return settingsFilePath(executablePath,
                            QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation));
}

} // namespace keyloft::shell
