#pragma once

#include <QByteArray>
#include <QString>

namespace keyloft::shell {

// What reading a file whole found at a path.
struct FileContents
{
    enum class Status
    {
        Read,       // a regular file (also behind a symlink), read to its end or to the limit
        Missing,    // nothing at the path
        NotRegular, // a folder, FIFO, socket or device: nothing was read from it
        Unreadable, // something there that could not be opened or read whole
    };

    Status status = Status::Missing;
    // The bytes read, when Read.
    QByteArray bytes;
    // The system's error number unless Read: ENOENT when Missing, EISDIR for a folder
    // and EINVAL for any other kind of file when NotRegular, the failing call's when
    // Unreadable.
    int error = 0;
};

// Reads the regular file at path from its start, up to maxBytes bytes when maxBytes is
// not negative. Never waits for what is not a regular file: the path is opened without
// waiting (a FIFO without a writer would wait forever) and checked to be a regular file
// before a byte is read (a device such as /dev/zero never ends).
FileContents readRegularFile(const QString &path, qsizetype maxBytes = -1);

} // namespace keyloft::shell
