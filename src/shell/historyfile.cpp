#include "shell/historyfile.h"

#include "shell/regularfile.h"
#include "shell/systemreason.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <cerrno>
#include <utility>

namespace keyloft::shell {

namespace {

constexpr QByteArrayView kUtf8Bom("\xEF\xBB\xBF");
constexpr QByteArrayView kHeaderWord("keyloft-history");
// The version a new file begins at when its first record needs no later one.
constexpr int kLeastNewFileVersion = 5;

QByteArray header(int version = kHistoryFormatVersion)
{
    return kHeaderWord.toByteArray() + ' ' + QByteArray::number(version) + '\n';
}

// The version a header line declares; nullopt for a line that is no header.
std::optional<int> headerVersion(QByteArrayView line)
{
    if (!line.startsWith(kHeaderWord) || line.size() < kHeaderWord.size() + 2 ||
        line.at(kHeaderWord.size()) != ' ')
        return std::nullopt;
    const auto version = parseHistoryCount(line.sliced(kHeaderWord.size() + 1));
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
    const int version = historyVersionNeeded(record);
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
        if (auto record = parseHistoryLine(line))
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

std::optional<QByteArray> appendedHistory(QByteArrayView file, const HistoryRecord &record)
{
    if (!isStorable(record))
        return std::nullopt;
    QByteArray bytes = file.toByteArray();
    if (bytes.isEmpty()) {
        // A new file says version 5 unless its first record needs a later one (a race),
        // so that a program of version 5 reads it for as long as it holds no race.
        bytes = header(std::max(kLeastNewFileVersion, historyVersionNeeded(record)));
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
