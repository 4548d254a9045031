#include "shell/apptitle.h"

namespace keyloft::shell {

QString applicationTitle()
{
    return QStringLiteral("Keyloft");
}

QString errorBoxText(const QString &message)
{
    if (!message.isEmpty() && message.back() > u'.')
        return message + u'.';
    return message;
}

} // namespace keyloft::shell
