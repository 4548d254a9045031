#pragma once

#include "shell/historyline.h"
#include "shell/historyrecord.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <optional>

namespace keyloft::shell {

// The statistics history: one file of checks, a line each, oldest first. A record is
// added at the end, or takes the place of the record it corrects (a run checked again);
// nothing here changes or drops any other line once written.
//
// The format (version 6: version 1, the course's records, the drill's, the kinds of
// the practice material, lessons stopped early, and callsign races), what makes a line
// a valid record, and how a damaged or cut-short file is read are described in
// docs/history-format.md, the one place of that description. In short: a header line
// "keyloft-history 6", then one line per check, "check TIME KIND SENT CORRECT EXTRA
// CHARACTER... end", where a course's KIND is "course LESSON WPM EFFECTIVE", a drill's
// "drill FIRST LAST", each of a drill's characters ending in "/REACTION", and a race's
// "race COUNT CALLSIGN..."; a lesson stopped early ends in "stopped end".
// Reading skips every line that is no valid record (and counts it), so damage to one
// line loses that line only; a header of a later version stops reading, and nothing is
// added to such a file. A file of an older version is read as it is; adding a record
// that needs a later version (a course's 2, a drill's 3, a material kind's 4, a lesson
// stopped early 5, a race 6) raises its header to that version, so that an older
// program leaves it alone.

inline constexpr int kHistoryFormatVersion = 6;
// A larger file is not read (nor added to): a fault, not a history.
inline constexpr qsizetype kMaxHistoryBytes = qsizetype{256} * 1024 * 1024;

struct HistoryReadResult
{
    enum class Status
    {
        Read,       // the records read, oldest first
        Missing,    // no file yet: no records
        Newer,      // written by a later version: no records, and not to be added to
        NotRegular, // a folder, FIFO, socket or device: nothing read
        Unreadable, // could not be read whole, or larger than kMaxHistoryBytes
    };

    Status status = Status::Missing;
    QList<HistoryRecord> records;
    // Lines that were neither empty, the header nor a valid record.
    int skippedLines = 0;
    // The system's error number when NotRegular or Unreadable (EFBIG when too large).
    int error = 0;

    // Read or Missing: records holds the whole history.
    bool ok() const { return status == Status::Read || status == Status::Missing; }
};

struct HistoryWriteResult
{
    // Empty on success, else the message for the error box (without its full stop).
    QString error;

    bool ok() const { return error.isEmpty(); }
};

// Parses a history file's bytes (status Read or Newer). Never fails otherwise.
HistoryReadResult parseHistory(QByteArrayView bytes);

// Reads and parses the file at path. Only a regular file (or a symlink to one) is read,
// without waiting for a FIFO or reading a device.
HistoryReadResult loadHistory(const QString &path);

// The file's bytes with the record added: every byte kept as it was, the header first
// in an empty file, a line end first where the last line lacks one; a record that needs
// a later version than the file's (course 2, drill 3) raises its header to that version
// (or puts one first where none is). nullopt for a file of a later version or a record
// that is not storable.
std::optional<QByteArray> appendedHistory(QByteArrayView file, const HistoryRecord &record);

// The file's bytes with the last line that holds `previous` (historyLine(previous)
// without its line end) replaced by `record`, that line's end kept; every other byte
// kept as it was but for the header, raised as appendedHistory() raises it. Without such
// a line the record is added as appendedHistory() adds it. nullopt as for
// appendedHistory().
std::optional<QByteArray> replacedHistory(QByteArrayView file, const HistoryRecord &previous,
                                          const HistoryRecord &record);

// Adds the record to the file at path, creating the file (and its folder) if missing.
// The file is replaced atomically: a crash or a full disk leaves it as it was, with
// every record already stored. Nothing is written over a file that could not be read
// whole, is no regular file, or is of a later version. Errors: "Cannot read history
// file "<full path>". <reason>", "History file "<full path>" is of a later version",
// "Cannot write history file "<full path>". <reason>", "Check cannot be stored: its
// counts do not add up".
HistoryWriteResult appendHistory(const QString &path, const HistoryRecord &record);

// Puts record in the place of previous in the file at path (see replacedHistory()), as
// appendHistory() adds one: atomically, never over a file it could not read, with the
// same errors.
HistoryWriteResult replaceHistory(const QString &path, const HistoryRecord &previous,
                                  const HistoryRecord &record);

} // namespace keyloft::shell
