#pragma once

// Small helpers of the tests that work with real files in temporary folders.

#include <QByteArray>
#include <QFile>
#include <QString>

namespace testfiles {

// A byte string literal with NUL bytes inside, without its terminating NUL.
template <qsizetype N> QByteArray withNul(const char (&bytes)[N])
{
    return QByteArray(bytes, N - 1);
}

// The file's bytes; nothing when it cannot be read.
inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes bytes as the whole file; false when that fails.
inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace testfiles
