#include "shell/historyfile.h"

#include "shell/regularfile.h"
#include "shell/systemreason.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <limits>
#include <system_error>
#include <utility>

namespace keyloft::shell {

namespace {

constexpr QByteArrayView kUtf8Bom("\xEF\xBB\xBF");
constexpr QByteArrayView kHeaderWord("keyloft-history");
constexpr QByteArrayView kRecordWord("check");
constexpr QByteArrayView kEndWord("end");
// Before the end word, the band's noise: this word and the ratio in decibels.
constexpr QByteArrayView kSnrWord("snr");
constexpr int kMaxSnrTenths = 999;

struct KindName
{
    HistoryRecord::RunKind kind;
    QByteArrayView name;
};
constexpr std::array<KindName, 11> kKindNames{{
    {HistoryRecord::RunKind::Letters, "letters"},
    {HistoryRecord::RunKind::Numbers, "numbers"},
    {HistoryRecord::RunKind::Mixed, "mixed"},
    {HistoryRecord::RunKind::Text, "text"},
    {HistoryRecord::RunKind::Course, "course"},
    {HistoryRecord::RunKind::Drill, "drill"},
    {HistoryRecord::RunKind::Words, "words"},
    {HistoryRecord::RunKind::Abbreviations, "abbreviations"},
    {HistoryRecord::RunKind::Callsigns, "callsigns"},
    {HistoryRecord::RunKind::Qso, "qso"},
    {HistoryRecord::RunKind::Contest, "contest"},
}};
// The course's fields after its kind: lesson, character speed, effective speed.
constexpr qsizetype kCourseFields = 3;
// The drill's fields after its kind: first and last character speed.
constexpr qsizetype kDrillFields = 2;

QByteArray header(int version = kHistoryFormatVersion)
{
    return kHeaderWord.toByteArray() + ' ' + QByteArray::number(version) + '\n';
}

// The first version of the format that holds the record: course records came with
// version 2, drill records (and the reaction times of their characters) with 3, the
// kinds of the practice material and the signal-to-noise ratio heard at with 4.
int versionNeeded(const HistoryRecord &record)
{
    if (record.snrTenthsDb)
        return 4;
    switch (record.kind) {
    case HistoryRecord::RunKind::Words:
    case HistoryRecord::RunKind::Abbreviations:
    case HistoryRecord::RunKind::Callsigns:
    case HistoryRecord::RunKind::Qso:
    case HistoryRecord::RunKind::Contest:
        return 4;
    default:
        break;
    }
    if (record.drill)
        return 3;
    if (record.course)
        return 2;
    return 1;
}

bool isCodePoint(char32_t code)
{
    return code > 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
}

QList<QByteArrayView> split(QByteArrayView text, char separator)
{
    QList<QByteArrayView> parts;
    for (;;) {
        const qsizetype at = text.indexOf(separator);
        if (at < 0)
            break;
        parts.append(text.first(at));
        text = text.sliced(at + 1);
    }
    parts.append(text);
    return parts;
}

// --- Reading: every parser takes the whole field and accepts only the canonical form,
// so that a line has one way of being valid and a cut-off field never passes.

std::optional<int> parseCount(QByteArrayView field)
{
    if (field.isEmpty() || field.size() > 10 || (field.size() > 1 && field.front() == '0'))
        return std::nullopt;
    qint64 value = 0;
    for (const char c : field) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(value);
}

std::optional<char32_t> parseCode(QByteArrayView field)
{
    if (field.size() < 4 || field.size() > 6 || (field.size() > 4 && field.front() == '0'))
        return std::nullopt;
    char32_t value = 0;
    for (const char c : field) {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return std::nullopt;
        value = value * 16 + char32_t(digit);
    }
    if (!isCodePoint(value))
        return std::nullopt;
    return value;
}

int digitsAt(QByteArrayView text, qsizetype pos, qsizetype count)
{
    int value = 0;
    for (qsizetype i = pos; i < pos + count; ++i) {
        const char c = text.at(i);
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

std::optional<QDateTime> parseTime(QByteArrayView field)
{
    // YYYY-MM-DDTHH:MM:SSZ
    if (field.size() != 20 || field.at(4) != '-' || field.at(7) != '-' || field.at(10) != 'T' ||
        field.at(13) != ':' || field.at(16) != ':' || field.at(19) != 'Z')
        return std::nullopt;
    // A field that is no digits reads as -1, which no date or time takes (nor year 0).
    const QDate date(digitsAt(field, 0, 4), digitsAt(field, 5, 2), digitsAt(field, 8, 2));
    const QTime time(digitsAt(field, 11, 2), digitsAt(field, 14, 2), digitsAt(field, 17, 2));
    if (date.year() < 1 || !date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time, Qt::UTC);
}

std::optional<HistoryRecord::RunKind> parseKind(QByteArrayView field)
{
    for (const KindName &entry : kKindNames) {
        if (field == entry.name)
            return entry.kind;
    }
    return std::nullopt;
}

// CODE:SENT:CORRECT:MISSED[:CODE=COUNT]..., in a drill record followed by /REACTION.
bool parseCharacter(QByteArrayView field, bool drill, char32_t &code, CharacterCounts &counts)
{
    if (drill) {
        // Elsewhere a '/' is no part of any field, and fails it.
        const qsizetype slash = field.lastIndexOf('/');
        if (slash < 0)
            return false;
        counts.reactionMs = parseCount(field.sliced(slash + 1));
        if (!counts.reactionMs)
            return false;
        field = field.first(slash);
    }
    const QList<QByteArrayView> parts = split(field, ':');
    if (parts.size() < 4)
        return false;
    const auto c = parseCode(parts[0]);
    const auto sent = parseCount(parts[1]);
    const auto correct = parseCount(parts[2]);
    const auto missed = parseCount(parts[3]);
    if (!c || !sent || !correct || !missed)
        return false;
    code = *c;
    counts.sent = *sent;
    counts.correct = *correct;
    counts.missed = *missed;
    for (qsizetype i = 4; i < parts.size(); ++i) {
        const qsizetype eq = parts[i].indexOf('=');
        if (eq < 0)
            return false;
        const auto written = parseCode(parts[i].first(eq));
        const auto count = parseCount(parts[i].sliced(eq + 1));
        // In ascending order, which also keeps a code from appearing twice.
        if (!written || !count ||
            (!counts.mistakenFor.empty() && *written <= counts.mistakenFor.rbegin()->first))
            return false;
        counts.mistakenFor.emplace(*written, *count);
    }
    return true;
}

// A ratio in decibels with at most one decimal: 10, -3.5, 0.5; no sign on 0, no
// leading zeros, no ".0". In tenths of a decibel.
std::optional<int> parseSnr(QByteArrayView field)
{
    const bool negative = field.startsWith('-');
    if (negative)
        field = field.sliced(1);
    int tenths = 0;
    const qsizetype dot = field.indexOf('.');
    const QByteArrayView whole = dot < 0 ? field : field.first(dot);
    const auto units = parseCount(whole);
    if (!units)
        return std::nullopt;
    tenths = *units * 10;
    if (dot >= 0) {
        const QByteArrayView decimal = field.sliced(dot + 1);
        if (decimal.size() != 1 || decimal.at(0) < '1' || decimal.at(0) > '9')
            return std::nullopt;
        tenths += decimal.at(0) - '0';
    }
    if (tenths > kMaxSnrTenths || (negative && tenths == 0))
        return std::nullopt;
    return negative ? -tenths : tenths;
}

QByteArray snrText(int tenths)
{
    QByteArray text = tenths < 0 ? QByteArray("-") : QByteArray();
    const int magnitude = std::abs(tenths);
    text += QByteArray::number(magnitude / 10);
    if (magnitude % 10 != 0)
        text += '.' + QByteArray::number(magnitude % 10);
    return text;
}

std::optional<HistoryRecord> parseRecord(QByteArrayView line)
{
    QList<QByteArrayView> fields = split(line, ' ');
    if (fields.size() < 7 || fields.front() != kRecordWord || fields.back() != kEndWord)
        return std::nullopt;
    HistoryRecord record;
    // The band's noise, when there was some, stands before the end word.
    if (fields.size() >= 9 && fields.at(fields.size() - 3) == kSnrWord) {
        record.snrTenthsDb = parseSnr(fields.at(fields.size() - 2));
        if (!record.snrTenthsDb)
            return std::nullopt;
        fields.remove(fields.size() - 3, 2);
    }
    const auto time = parseTime(fields[1]);
    const auto kind = parseKind(fields[2]);
    if (!time || !kind)
        return std::nullopt;
    // A course record has its lesson and speeds after its kind; the rest follows as in
    // any other record.
    qsizetype at = 3;
    if (*kind == HistoryRecord::RunKind::Course) {
        if (fields.size() < 7 + kCourseFields)
            return std::nullopt;
        const auto lesson = parseCount(fields[3]);
        const auto characterWpm = parseCount(fields[4]);
        const auto effectiveWpm = parseCount(fields[5]);
        if (!lesson || !characterWpm || !effectiveWpm)
            return std::nullopt;
        record.course = CourseLessonFields{*lesson, *characterWpm, *effectiveWpm};
        at += kCourseFields;
    } else if (*kind == HistoryRecord::RunKind::Drill) {
        if (fields.size() < 7 + kDrillFields)
            return std::nullopt;
        const auto firstWpm = parseCount(fields[3]);
        const auto lastWpm = parseCount(fields[4]);
        if (!firstWpm || !lastWpm)
            return std::nullopt;
        record.drill = DrillFields{*firstWpm, *lastWpm};
        at += kDrillFields;
    }
    const auto sent = parseCount(fields[at]);
    const auto correct = parseCount(fields[at + 1]);
    const auto extra = parseCount(fields[at + 2]);
    if (!sent || !correct || !extra)
        return std::nullopt;
    record.time = *time;
    record.kind = *kind;
    record.sent = *sent;
    record.correct = *correct;
    record.extra = *extra;
    for (qsizetype i = at + 3; i + 1 < fields.size(); ++i) {
        char32_t code = 0;
        CharacterCounts counts;
        if (!parseCharacter(fields[i], record.drill.has_value(), code, counts) ||
            (!record.characters.empty() && code <= record.characters.rbegin()->first))
            return std::nullopt;
        record.characters.emplace(code, std::move(counts));
    }
    if (!isStorable(record))
        return std::nullopt;
    return record;
}

// The version a header line declares; nullopt for a line that is no header.
std::optional<int> headerVersion(QByteArrayView line)
{
    if (!line.startsWith(kHeaderWord) || line.size() < kHeaderWord.size() + 2 ||
        line.at(kHeaderWord.size()) != ' ')
        return std::nullopt;
    const auto version = parseCount(line.sliced(kHeaderWord.size() + 1));
    if (!version || *version < 1)
        return std::nullopt;
    return version;
}

// Calls f(line) for each line of the file, line ends and a leading byte-order mark off.
template <typename F> void forEachLine(QByteArrayView bytes, F f)
{
    if (bytes.startsWith(kUtf8Bom))
        bytes = bytes.sliced(kUtf8Bom.size());
    while (!bytes.isEmpty()) {
        const qsizetype end = bytes.indexOf('\n');
        QByteArrayView line = end < 0 ? bytes : bytes.first(end);
        bytes = end < 0 ? QByteArrayView() : bytes.sliced(end + 1);
        if (line.endsWith('\r'))
            line.chop(1);
        if (!f(line))
            return;
    }
}

// The version the file's header names: 1 for a file without one (see parseHistory).
int fileVersion(QByteArrayView bytes)
{
    int version = 1;
    forEachLine(bytes, [&](QByteArrayView line) {
        if (line.isEmpty())
            return true;
        version = headerVersion(line).value_or(1);
        return false;
    });
    return version;
}

// True when the file's header names a version later than this one.
bool isLaterVersion(QByteArrayView bytes)
{
    return fileVersion(bytes) > kHistoryFormatVersion;
}

// The file with its header saying at least the version the record needs: the first
// line that is not empty replaced where it is a header, the header put first where
// there is none. Every other byte is kept, and a file that holds the record's version
// already is left as it is, so that older programs go on reading what they can.
QByteArray withHeaderFor(const QByteArray &bytes, const HistoryRecord &record)
{
    const int version = versionNeeded(record);
    if (fileVersion(bytes) >= version)
        return bytes;
    qsizetype start = bytes.startsWith(kUtf8Bom) ? kUtf8Bom.size() : 0;
    while (start < bytes.size() && (bytes.at(start) == '\n' || bytes.at(start) == '\r'))
        ++start;
    qsizetype end = bytes.indexOf('\n', start);
    end = end < 0 ? bytes.size() : end + 1;
    QByteArrayView line = QByteArrayView(bytes).sliced(start, end - start);
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    QByteArray result = bytes;
    if (headerVersion(line))
        return result.replace(start, end - start, header(version));
    return result.insert(start, header(version));
}

// --- Writing.

QByteArray twoDigits(int value)
{
    return QByteArray::number(value).rightJustified(2, '0');
}

// YYYY-MM-DDTHH:MM:SSZ, built by hand: no locale or calendar can change it.
QByteArray timeText(const QDateTime &time)
{
    const QDateTime utc = time.toUTC();
    const QDate date = utc.date();
    const QTime clock = utc.time();
    return QByteArray::number(date.year()).rightJustified(4, '0') + '-' + twoDigits(date.month()) +
           '-' + twoDigits(date.day()) + 'T' + twoDigits(clock.hour()) + ':' +
           twoDigits(clock.minute()) + ':' + twoDigits(clock.second()) + 'Z';
}

QByteArray codeText(char32_t code)
{
    return QByteArray::number(uint(code), 16).toUpper().rightJustified(4, '0');
}

bool countsAddUp(const CharacterCounts &counts)
{
    if (counts.sent < 1 || counts.correct < 0 || counts.missed < 0)
        return false;
    qint64 total = qint64(counts.correct) + counts.missed;
    for (const auto &[written, count] : counts.mistakenFor) {
        if (!isCodePoint(written) || count < 1)
            return false;
        total += count;
    }
    return total == counts.sent;
}

QString fullPath(const QString &path)
{
    return QFileInfo(path).absoluteFilePath();
}

} // namespace

HistoryReadResult parseHistory(QByteArrayView bytes)
{
    HistoryReadResult result;
    result.status = HistoryReadResult::Status::Read;
    bool first = true;
    forEachLine(bytes, [&](QByteArrayView line) {
        if (line.isEmpty())
            return true;
        if (std::exchange(first, false)) {
            if (const auto version = headerVersion(line)) {
                // Nothing of a later version's file is understood: no records at all.
                if (*version > kHistoryFormatVersion)
                    result.status = HistoryReadResult::Status::Newer;
                return *version <= kHistoryFormatVersion;
            }
        }
        if (auto record = parseRecord(line))
            result.records.append(std::move(*record));
        else
            ++result.skippedLines;
        return true;
    });
    return result;
}

HistoryReadResult loadHistory(const QString &path)
{
    FileContents file = readRegularFile(path, kMaxHistoryBytes + 1);
    HistoryReadResult result;
    switch (file.status) {
    case FileContents::Status::Read:
        if (file.bytes.size() > kMaxHistoryBytes) {
            result.status = HistoryReadResult::Status::Unreadable;
            result.error = EFBIG;
            return result;
        }
        return parseHistory(file.bytes);
    case FileContents::Status::Missing:
        result.status = HistoryReadResult::Status::Missing;
        break;
    case FileContents::Status::NotRegular:
        result.status = HistoryReadResult::Status::NotRegular;
        break;
    case FileContents::Status::Unreadable:
        result.status = HistoryReadResult::Status::Unreadable;
        break;
    }
    result.error = file.error;
    return result;
}

bool isStorable(const HistoryRecord &record)
{
    if (!record.time.isValid() || record.sent < 0 || record.correct < 0 || record.extra < 0 ||
        record.correct > record.sent)
        return false;
    const int year = record.time.toUTC().date().year();
    if (year < 1 || year > 9999)
        return false;
    // Course records, and only they, say which lesson at which speeds; drill records,
    // and only they, their speeds and the reaction time of each character.
    if ((record.kind == HistoryRecord::RunKind::Course) != record.course.has_value() ||
        (record.kind == HistoryRecord::RunKind::Drill) != record.drill.has_value())
        return false;
    if (record.course && (record.course->lesson < 1 || record.course->characterWpm < 1 ||
                          record.course->effectiveWpm < 1 ||
                          record.course->effectiveWpm > record.course->characterWpm))
        return false;
    if (record.drill && (record.drill->firstWpm < 1 || record.drill->lastWpm < 1))
        return false;
    if (record.snrTenthsDb && std::abs(*record.snrTenthsDb) > kMaxSnrTenths)
        return false;
    qint64 sent = 0;
    qint64 correct = 0;
    for (const auto &[code, counts] : record.characters) {
        if (!isCodePoint(code) || !countsAddUp(counts) ||
            counts.reactionMs.has_value() != record.drill.has_value() ||
            counts.reactionMs.value_or(0) < 0)
            return false;
        sent += counts.sent;
        correct += counts.correct;
    }
    return sent == record.sent && correct == record.correct;
}

QByteArray historyLine(const HistoryRecord &record)
{
    QByteArray line = kRecordWord.toByteArray();
    line += ' ';
    line += timeText(record.time);
    for (const KindName &entry : kKindNames) {
        if (entry.kind == record.kind)
            line += ' ' + entry.name.toByteArray();
    }
    if (record.course) {
        line += ' ' + QByteArray::number(record.course->lesson);
        line += ' ' + QByteArray::number(record.course->characterWpm);
        line += ' ' + QByteArray::number(record.course->effectiveWpm);
    }
    if (record.drill) {
        line += ' ' + QByteArray::number(record.drill->firstWpm);
        line += ' ' + QByteArray::number(record.drill->lastWpm);
    }
    line += ' ' + QByteArray::number(record.sent);
    line += ' ' + QByteArray::number(record.correct);
    line += ' ' + QByteArray::number(record.extra);
    for (const auto &[code, counts] : record.characters) {
        line += ' ' + codeText(code);
        line += ':' + QByteArray::number(counts.sent);
        line += ':' + QByteArray::number(counts.correct);
        line += ':' + QByteArray::number(counts.missed);
        for (const auto &[written, count] : counts.mistakenFor)
            line += ':' + codeText(written) + '=' + QByteArray::number(count);
        if (counts.reactionMs)
            line += '/' + QByteArray::number(*counts.reactionMs);
    }
    if (record.snrTenthsDb)
        line += ' ' + kSnrWord.toByteArray() + ' ' + snrText(*record.snrTenthsDb);
    line += ' ' + kEndWord.toByteArray() + '\n';
    return line;
}

std::optional<QByteArray> appendedHistory(QByteArrayView file, const HistoryRecord &record)
{
    if (!isStorable(record))
        return std::nullopt;
    QByteArray bytes = file.toByteArray();
    if (bytes.isEmpty()) {
        // A new file says the lowest version that holds its first record, no lower than
        // 3, so that programs before the band's noise read it for as long as they can.
        bytes = header();
    } else {
        if (isLaterVersion(file))
            return std::nullopt;
        if (!bytes.endsWith('\n'))
            bytes += '\n';
        bytes = withHeaderFor(bytes, record);
    }
    return bytes + historyLine(record);
}

std::optional<QByteArray> replacedHistory(QByteArrayView file, const HistoryRecord &previous,
                                          const HistoryRecord &record)
{
    if (!isStorable(record) || isLaterVersion(file))
        return std::nullopt;
    // The last such line: a record is corrected soon after it was added, and an equal
    // one further up (two checks alike to the second) is left alone.
    const QByteArray line = historyLine(previous);
    const QByteArrayView wanted = QByteArrayView(line).chopped(1);
    for (qsizetype end = file.size(); end > 0;) {
        const qsizetype start = file.first(end - 1).lastIndexOf('\n') + 1;
        QByteArrayView candidate = file.sliced(start, end - start);
        if (candidate.endsWith('\n'))
            candidate.chop(1);
        if (candidate.endsWith('\r'))
            candidate.chop(1);
        if (candidate == wanted) {
            QByteArray bytes = file.toByteArray();
            bytes.replace(start, candidate.size(), QByteArrayView(historyLine(record)).chopped(1));
            return withHeaderFor(bytes, record);
        }
        end = start;
    }
    return appendedHistory(file, record);
}

namespace {

// Writes the file at path as change makes it from the bytes there now (or from none).
// change returns nullopt for a file of a later version.
template <typename Change>
HistoryWriteResult storeHistory(const QString &path, const HistoryRecord &record, Change change)
{
    HistoryWriteResult result;
    if (!isStorable(record)) {
        result.error = QStringLiteral("Check cannot be stored: its counts do not add up");
        return result;
    }
    const FileContents file = readRegularFile(path, kMaxHistoryBytes + 1);
    if (file.status == FileContents::Status::Read && file.bytes.size() > kMaxHistoryBytes) {
        result.error = QStringLiteral("Cannot read history file \"%1\". %2")
                           .arg(fullPath(path), systemReason(EFBIG));
        return result;
    }
    if (file.status != FileContents::Status::Read && file.status != FileContents::Status::Missing) {
        result.error = QStringLiteral("Cannot read history file \"%1\". %2")
                           .arg(fullPath(path), systemReason(file.error));
        return result;
    }
    const std::optional<QByteArray> bytes = change(QByteArrayView(file.bytes));
    if (!bytes) {
        result.error =
            QStringLiteral("History file \"%1\" is of a later version").arg(fullPath(path));
        return result;
    }

    const auto writeError = [&](const QString &reason) {
        return QStringLiteral("Cannot write history file \"%1\". %2").arg(fullPath(path), reason);
    };
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        result.error = writeError(systemReason(ENOENT));
        return result;
    }
    // No direct-write fallback: writing the file in place could leave it cut short.
    QSaveFile save(path);
    if (!save.open(QIODevice::WriteOnly)) {
        result.error = writeError(save.errorString());
        return result;
    }
    // Flushed here, not left to commit(): Qt 6.4's commit() closes the file without
    // looking at whether the flush failed, and would put a file cut short in place.
    if (save.write(*bytes) != bytes->size() || !save.flush()) {
        result.error = writeError(save.errorString());
        save.cancelWriting();
        return result;
    }
    if (!save.commit())
        result.error = writeError(save.errorString());
    return result;
}

} // namespace

HistoryWriteResult appendHistory(const QString &path, const HistoryRecord &record)
{
    return storeHistory(path, record,
                        [&](QByteArrayView file) { return appendedHistory(file, record); });
}

HistoryWriteResult replaceHistory(const QString &path, const HistoryRecord &previous,
                                  const HistoryRecord &record)
{
    return storeHistory(
        path, record, [&](QByteArrayView file) { return replacedHistory(file, previous, record); });
}

} // namespace keyloft::shell
