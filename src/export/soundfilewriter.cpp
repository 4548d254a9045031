#include "soundfilewriter.h"

#include "shell/systemreason.h"

#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <sndfile.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace keyloft::exporting {

using shell::systemReason;
using shell::trimmedReason;

// libsndfile's virtual I/O over the save file. The encoders only write, seek back
// to finish their headers and ask where they are; nothing is read.
struct SoundFileIo
{
    static SoundFileWriter &writer(void *user) { return *static_cast<SoundFileWriter *>(user); }

    static sf_count_t length(void *user) { return writer(user).m_file.size(); }

    static sf_count_t seek(sf_count_t offset, int whence, void *user)
    {
        QSaveFile &file = writer(user).m_file;
        sf_count_t target = offset;
        if (whence == SEEK_CUR)
            target += file.pos();
        else if (whence == SEEK_END)
            target += file.size();
        return target >= 0 && file.seek(target) ? target : -1;
    }

    static sf_count_t read(void *, sf_count_t, void *) { return 0; }

    static sf_count_t write(const void *data, sf_count_t count, void *user)
    {
        SoundFileWriter &self = writer(user);
        const auto *bytes = static_cast<const char *>(data);
        sf_count_t done = 0;
        // A short write (the disk just filled up) is tried again for the rest, which
        // then fails with the system's reason.
        while (done < count) {
            const qint64 written = self.m_file.write(bytes + done, count - done);
            if (written <= 0) {
                if (self.m_writeError.isEmpty())
                    self.m_writeError = trimmedReason(self.m_file.errorString());
                break;
            }
            done += written;
        }
        return done;
    }

    static sf_count_t tell(void *user) { return writer(user).m_file.pos(); }
};

SoundFileWriter::SoundFileWriter(const QString &path, SoundFormat format, int sampleRate)
    : m_path(path), m_format(format), m_sampleRate(sampleRate), m_file(path)
{
    // Never write into the old file in place: a failure would leave half a file.
    m_file.setDirectWriteFallback(false);
}

SoundFileWriter::~SoundFileWriter()
{
    discard();
}

bool SoundFileWriter::openStandardOutput()
{
    struct stat status = {};
    if (::fstat(STDOUT_FILENO, &status) != 0)
        return fail(systemReason(errno));
    if (m_format == SoundFormat::Wav && !S_ISREG(status.st_mode)) {
        return fail(QStringLiteral("A WAV file cannot be written as a stream, for its header "
                                   "holds its length: write it to a file, or choose FLAC, "
                                   "Ogg Vorbis or MP3"));
    }
    SF_INFO format{};
    format.samplerate = m_sampleRate;
    format.channels = 1;
    format.format = sndfileFormat(m_format);
    // The descriptor stays open: it is the process's, not ours.
    m_sound = sf_open_fd(STDOUT_FILENO, SFM_WRITE, &format, SF_FALSE);
    if (!m_sound)
        return fail(trimmedReason(QString::fromUtf8(sf_strerror(nullptr))));
    return true;
}

bool SoundFileWriter::open()
{
    if (isStandardOutput())
        return openStandardOutput();
    const QFileInfo info(m_path);
    // QSaveFile words these refusals itself; report them as the system does.
    if (info.isDir())
        return fail(systemReason(EISDIR));
    if (info.exists() && !info.isWritable())
        return fail(systemReason(EACCES));
    // Unbuffered: every write reaches the system at once, so a full disk shows at the
    // write that met it, with its reason. The encoders write in blocks of their own.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(failureReason());

    SF_VIRTUAL_IO io{SoundFileIo::length, SoundFileIo::seek, SoundFileIo::read, SoundFileIo::write,
                     SoundFileIo::tell};
    SF_INFO format{};
    format.samplerate = m_sampleRate;
    format.channels = 1;
    format.format = sndfileFormat(m_format);
    m_sound = sf_open_virtual(&io, SFM_WRITE, &format, this);
    if (!m_sound)
        return fail(failureReason());
    return true;
}

bool SoundFileWriter::write(const std::int16_t *samples, std::size_t count)
{
    if (!m_sound)
        return fail(systemReason(EBADF));
    const auto wanted = static_cast<sf_count_t>(count);
    if (sf_write_short(m_sound, samples, wanted) != wanted || !m_writeError.isEmpty())
        return fail(failureReason());
    return true;
}

bool SoundFileWriter::commit()
{
    if (!m_sound)
        return fail(systemReason(EBADF));
    // Closing writes the format's last frames and fills in its headers.
    const int closed = sf_close(m_sound);
    m_sound = nullptr;
    if (closed != 0 || !m_writeError.isEmpty())
        return fail(m_writeError.isEmpty()
                        ? trimmedReason(QString::fromUtf8(sf_error_number(closed)))
                        : m_writeError);
    if (isStandardOutput())
        return true;
    if (!m_file.commit())
        return fail(trimmedReason(m_file.errorString()));
    return true;
}

void SoundFileWriter::discard()
{
    if (m_sound) {
        sf_close(m_sound);
        m_sound = nullptr;
    }
    if (m_file.isOpen()) {
        // A commit after cancelling removes the temporary file at once and leaves
        // the path alone.
        m_file.cancelWriting();
        m_file.commit();
    }
}

QString SoundFileWriter::failureReason() const
{
    if (!m_writeError.isEmpty())
        return m_writeError;
    if (isStandardOutput()) {
        // libsndfile writes the descriptor itself and keeps no errno: the system's
        // reason is its own.
        return trimmedReason(QString::fromUtf8(sf_strerror(m_sound)));
    }
    if (m_file.error() != QFileDevice::NoError)
        return trimmedReason(m_file.errorString());
    return trimmedReason(QString::fromUtf8(sf_strerror(m_sound)));
}

bool SoundFileWriter::fail(const QString &reason)
{
    m_error = isStandardOutput() ? QStringLiteral("Cannot write to standard output. %1").arg(reason)
                                 : QStringLiteral("Cannot create file \"%1\". %2")
                                       .arg(QFileInfo(m_path).absoluteFilePath(), reason);
    discard();
    return false;
}

} // namespace keyloft::exporting
