#include "shell/apptitle.h"

namespace keyloft::shell {

QString applicationTitle(const QString &executablePath)
{
    QString name = executablePath.sliced(executablePath.lastIndexOf(u'/') + 1);
    const qsizetype stop = name.indexOf(u'.');
    if (stop >= 0)
        name.truncate(stop);
    if (name.isEmpty())
        return name;
    return name.front() + name.sliced(1).toLower();
}

QString errorBoxText(const QString &message)
{
    if (!message.isEmpty() && message.back() > u'.')
        return message + u'.';
    return message;
}

} // namespace keyloft::shell
