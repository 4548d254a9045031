#pragma once

#include "soundformat.h"

#include <QSaveFile>
#include <QString>
#include <cstddef>
#include <cstdint>

struct sf_private_tag;

namespace keyloft::exporting {

// Writes mono 16-bit samples as a sound file through libsndfile. The path gets the
// file only when commit() succeeds: until then the encoder writes into a QSaveFile,
// that is a temporary file in the path's folder, renamed over the path at the end.
// A failed or discarded file leaves nothing behind and an earlier file as it was.
//
// The path kStandardOutput is the process's standard output, written as it comes: a
// file there is finished by seeking back like any other, a pipe takes the formats
// that libsndfile writes as a stream (FLAC, Ogg Vorbis, MP3; not WAV, whose header
// needs the length). What went out before a failure or a discard stays out.
class SoundFileWriter
{
public:
    static constexpr QStringView kStandardOutput = u"-";

    SoundFileWriter(const QString &path, SoundFormat format, int sampleRate);
    ~SoundFileWriter();
    SoundFileWriter(const SoundFileWriter &) = delete;
    SoundFileWriter &operator=(const SoundFileWriter &) = delete;

    // Creates the temporary file and starts the format; false with error() set when
    // either fails.
    bool open();
    // Encodes the samples; false with error() set when they could not all be written.
    bool write(const std::int16_t *samples, std::size_t count);
    // Finishes the format and puts the file in place; false with error() set, and
    // nothing at the path but what was there before, when that fails.
    bool commit();
    // Drops what was written. Also done by the destructor when commit() was not.
    void discard();

    // Why the last call failed: "Cannot create file "<full path>". <reason>", or
    // "Cannot write to standard output. <reason>".
    const QString &error() const { return m_error; }
    int sampleRate() const { return m_sampleRate; }

private:
    friend struct SoundFileIo;

    bool fail(const QString &reason);
    bool openStandardOutput();
    bool isStandardOutput() const { return m_path == kStandardOutput; }
    // Why the file (or, failing that, the encoder) went wrong, as the message wants it.
    QString failureReason() const;

    const QString m_path;
    const SoundFormat m_format;
    const int m_sampleRate;
    QSaveFile m_file;
    // The system's reason for the first write that failed. The file device forgets
    // it at its next successful call, such as the seek an encoder makes to finish.
    QString m_writeError;
    sf_private_tag *m_sound = nullptr;
    QString m_error;
};

} // namespace keyloft::exporting
