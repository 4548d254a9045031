#pragma once

// Small helpers of the tests that work with real files in temporary folders.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <sys/stat.h>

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

// Makes a FIFO at path; false when that fails. Opening it to read waits for a writer.
inline bool makeFifo(const QString &path)
{
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

// What is at path, the link itself rather than its target: "missing", "file", "folder",
// "FIFO", "device", "socket" or "symlink to <target>".
inline QString entryKind(const QString &path)
{
    struct stat info;
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return QStringLiteral("missing");
    if (S_ISLNK(info.st_mode))
        return QStringLiteral("symlink to ") + QFile::symLinkTarget(path);
    if (S_ISREG(info.st_mode))
        return QStringLiteral("file");
    if (S_ISDIR(info.st_mode))
        return QStringLiteral("folder");
    if (S_ISFIFO(info.st_mode))
        return QStringLiteral("FIFO");
    if (S_ISSOCK(info.st_mode))
        return QStringLiteral("socket");
    return QStringLiteral("device");
}

} // namespace testfiles
