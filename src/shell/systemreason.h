#pragma once

#include <QString>

namespace keyloft::shell {

// A system's or library's description of a failure as the file messages quote it, after
// a full stop ("Cannot create file "x". No space left on device"): without the
// trailing blanks and full stops the message format does not want.
QString trimmedReason(QString text);

// The system's description of an error number (errno), trimmed so.
QString systemReason(int error);

} // namespace keyloft::shell
