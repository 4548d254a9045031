#include "shell/regularfile.h"

#include <QFile>
#include <QScopeGuard>
#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace keyloft::shell {

namespace {

FileContents failed(FileContents::Status status, int error)
{
    FileContents contents;
    contents.status = status;
    contents.error = error;
    return contents;
}

} // namespace

FileContents readRegularFile(const QString &path, qsizetype maxBytes)
{
    const QByteArray name = QFile::encodeName(path);
    int fd;
    do {
        fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        const int error = errno;
        return failed(error == ENOENT ? FileContents::Status::Missing
                                      : FileContents::Status::Unreadable,
                      error);
    }
    const auto closeFile = qScopeGuard([fd] { ::close(fd); });

    struct stat info;
    if (::fstat(fd, &info) != 0)
        return failed(FileContents::Status::Unreadable, errno);
    if (!S_ISREG(info.st_mode))
        return failed(FileContents::Status::NotRegular, S_ISDIR(info.st_mode) ? EISDIR : EINVAL);
    // O_NONBLOCK stays: files on disk ignore it, and the few regular files of the
    // kernel's that would wait for data (/proc/kmsg) fail with EAGAIN instead.

    const qsizetype limit = maxBytes < 0 ? std::numeric_limits<qsizetype>::max() : maxBytes;
    FileContents contents;
    contents.status = FileContents::Status::Read;
    QByteArray &bytes = contents.bytes;
    // The size is a hint only: files in /proc say 0, and a file may grow while it is read.
    bytes.reserve(qMin(qsizetype(info.st_size) + 1, limit));
    constexpr qsizetype Chunk = qsizetype{64} * 1024;
    while (bytes.size() < limit) {
        const qsizetype want = qMin(Chunk, limit - bytes.size());
        const qsizetype had = bytes.size();
        bytes.resize(had + want);
        const ssize_t got = ::read(fd, bytes.data() + had, size_t(want));
        if (got < 0) {
            if (errno == EINTR) {
                bytes.resize(had);
                continue;
            }
            return failed(FileContents::Status::Unreadable, errno);
        }
        bytes.resize(had + got);
        if (got == 0)
            break;
    }
    return contents;
}

} // namespace keyloft::shell
