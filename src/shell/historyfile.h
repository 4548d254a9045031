#pragma once

#include "shell/historyrecord.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <optional>

namespace keyloft::shell {

// The statistics history: one file of checks, a line each, oldest first. The program
// only ever adds to it; nothing here changes or drops a line once written.
//
// Format (version 2; docs/history-format.md gives the reasons and an example). UTF-8
// text of ASCII characters only; lines end in LF (a CR before it is ignored); empty
// lines are ignored. Fields are separated by one blank, nothing before the first or
// after the last.
//
//   keyloft-history 1
//   check 2024-06-01T18:30:05Z letters 250 231 3 0041:10:9:1 0045:12:10:1:0049=1 ... end
//
// - The first line that is not empty is the header: "keyloft-history" and the format
//   version.
// - A record is: "check", the time (UTC, "YYYY-MM-DDTHH:MM:SSZ"), the kind of run
//   ("letters", "numbers", "mixed" or "text"; or "course" followed by the lesson, the
//   character speed and the effective speed), characters sent, copied right and extra
//   (written with nothing sent), then one field per character sent, in ascending order
//   of code, and last "end".
// - A character field is CODE:SENT:CORRECT:MISSED, then ":CODE=COUNT" for each character
//   it was mistaken for, in ascending order of code. CODE is the Unicode code point in
//   upper-case hexadecimal, four digits at least and no leading zero beyond them.
//   Counts are decimal without sign or leading zeros, at most 2147483647.
// - A record holds only if it adds up: a character's SENT is CORRECT + MISSED + its
//   mistaken-for counts and is at least 1, every mistaken-for count is at least 1, the
//   codes of a list are in ascending order (none twice), and the characters' SENT and
//   CORRECT add up to the record's. A line cut short anywhere fails, so a file cut short loses no
//   more than the record it was cut in.
//
// Reading skips every line that is no valid record (and counts it), so damage to one
// line loses that line only. A first line that is no header is read as a record; a
// header of a later version stops reading (nothing of it is understood), and nothing
// is added to such a file. Version 2 added the course's records; a file of version 1
// is read as it is, and adding a course record to it raises its header to version 2,
// so that a program of version 1 leaves it alone from then on.

inline constexpr int kHistoryFormatVersion = 2;
// A larger file is not read (nor added to): a fault, not a history.
inline constexpr qsizetype kMaxHistoryBytes = 256 * 1024 * 1024;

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

// True when the record can be stored as it is: its counts add up (see above), no count
// is negative, its codes are Unicode code points (not surrogates, not 0) and its time is
// valid and within the years 1 to 9999 in UTC.
bool isStorable(const HistoryRecord &record);

// The record as one line of the file, LF included; the time to the second. The record
// must be storable.
QByteArray historyLine(const HistoryRecord &record);

// The file's bytes with the record added: every byte kept as it was, the header first
// in an empty file, a line end first where the last line lacks one; a course record
// raises an older file's header to this version (or puts one first where none is). nullopt for a
// file of a later version or a record that is not storable.
std::optional<QByteArray> appendedHistory(QByteArrayView file, const HistoryRecord &record);

// Adds the record to the file at path, creating the file (and its folder) if missing.
// The file is replaced atomically: a crash or a full disk leaves it as it was, with
// every record already stored. Nothing is written over a file that could not be read
// whole, is no regular file, or is of a later version. Errors: "Cannot read history
// file "<full path>". <reason>", "History file "<full path>" is of a later version",
// "Cannot write history file "<full path>". <reason>", "Check cannot be stored: its
// counts do not add up".
HistoryWriteResult appendHistory(const QString &path, const HistoryRecord &record);

} // namespace keyloft::shell
