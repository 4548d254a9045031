/*
 * Turns error numbers into phrases that fit inside a longer message.
 */
#include "systemreason.h"

#include <system_error>

namespace keyloft::shell {

QString trimmedReason(QString text)
{
    qsizetype end = text.size();
    // Mixed endings go too: "Failed. ." becomes "Failed", and "..." becomes empty.
    while (end > 0 && (text.at(end - 1) == u'.' || text.at(end - 1).isSpace()))
        --end;
    text.truncate(end);
    return text;
}

QString systemReason(int error)
{
    return trimmedReason(QString::fromStdString(std::generic_category().message(error)));
}

} // namespace keyloft::shell
