#pragma once

#include <QString>

namespace keyloft::bench {

// Writes a learner's history of `checks` checks to path, as the Practice menu keeps
// it: Letters, Mixed, course and drill runs of 40 characters each, one every 50
// minutes up to about now, the same every time. Returns the file's size in bytes, or
// -1 when it cannot be written.
qint64 writeCheckHistory(const QString &path, int checks);

} // namespace keyloft::bench
