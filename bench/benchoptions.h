#pragma once

#include <QStringList>

// The whole number after `name` among a benchmark's arguments ("--runs 6"), or
// fallback when the option or its value is missing.
inline int intOption(const QStringList &args, const QString &name, int fallback)
{
    const qsizetype at = args.indexOf(name);
    return at >= 0 && at + 1 < args.size() ? args.at(at + 1).toInt() : fallback;
}
