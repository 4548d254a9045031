/*
 * Reads and edits INI settings directly in the bytes of the file, without building a parsed copy.
 * Each read or write scans the buffer again through locate(), which reports where the key's line
 * stands or where a new one belongs. Reads convert the value found there and fall back to the
 * caller's default; writes replace or insert just that line, so comments, blank lines and unknown
 * keys stay as they were. Changes live in memory until save() puts the whole buffer on disk.
 */
#include "shell/inifile.h"

#include "shell/regularfile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <limits>

namespace keyloft::shell {

namespace {

constexpr QByteArrayView Utf8Bom("\xEF\xBB\xBF");
const QByteArray LineEnd = QByteArrayLiteral("\r\n");

// One line of the file: its content [begin, end) and its line end [end, next).
struct Line
{
    qsizetype begin = 0;
    qsizetype end = 0;
    qsizetype next = 0;
};

// Walks the lines of a byte buffer; CR LF, LF and a lone CR each end a line.
class LineReader
{
public:
    // A byte order mark is stepped over, as it would otherwise stand before the "[" of a
    // first-line section and hide it. Positions still count from the start of the buffer, so edits
    // leave the mark in place.
    explicit LineReader(QByteArrayView data)
        : m_data(data), m_pos(data.startsWith(Utf8Bom) ? Utf8Bom.size() : 0)
    {}

    bool next(Line &line)
    {
        const qsizetype size = m_data.size();
        if (m_pos >= size)
            return false;
        const char *bytes = m_data.data();
        qsizetype i = m_pos;
        while (i < size && bytes[i] != '\r' && bytes[i] != '\n')
            ++i;
        line.begin = m_pos;
        line.end = i;
        // CR LF is taken as one line end. At the end of the data nothing is added, so next == end
        // marks a last line without a line end.
        if (i < size)
            i += (bytes[i] == '\r' && i + 1 < size && bytes[i + 1] == '\n') ? 2 : 1;
        line.next = m_pos = i;
        return true;
    }

private:
    QByteArrayView m_data;
    qsizetype m_pos;
};

// Checking the limit after each digit also keeps the 64-bit magnitude from overflowing, however
// long the text. "2147483648" is refused without a minus sign and accepted with one; hexadecimal
// "FFFFFFFF" is refused too, not wrapped to -1.
std::optional<qint32> parseDigits(QStringView digits, int base, bool negative)
{
    if (digits.isEmpty())
        return std::nullopt;
    // Accumulate the magnitude in 64 bits; the limit lets "-2147483648" through.
    const qint64 limit = qint64(std::numeric_limits<qint32>::max()) + (negative ? 1 : 0);
    qint64 magnitude = 0;
    for (const QChar ch : digits) {
        const char16_t c = ch.unicode();
        int digit;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (base == 16 && c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (base == 16 && c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else
            return std::nullopt;
        magnitude = magnitude * base + digit;
        if (magnitude > limit)
            return std::nullopt;
    }
    return static_cast<qint32>(negative ? -magnitude : magnitude);
}

} // namespace

// What locate() found, as offsets and a view into m_data. Any change to the buffer makes it stale,
// so it serves for one edit at most.
struct IniFile::Location
{
    bool sectionFound = false;
    // Where a missing key goes: after the last non-blank line of the first section.
    qsizetype insertAt = 0;
    bool insertNeedsLineEnd = false;

    bool keyFound = false;
    qsizetype lineBegin = 0;
    qsizetype lineEnd = 0;
    QByteArrayView value;
};

IniFile::IniFile(QByteArray contents) : m_data(std::move(contents)) {}

IniFile IniFile::load(const QString &path)
{
    return loadForUpdate(path).value_or(IniFile());
}

// A missing file counts as an empty one, ready to be filled. A file that exists but could not be
// read gives nullopt instead, so that a caller about to save does not replace it with an empty
// buffer plus its own keys; load() hides that difference.
std::optional<IniFile> IniFile::loadForUpdate(const QString &path)
{
    FileContents file = readRegularFile(path);
    switch (file.status) {
    case FileContents::Status::Read:
        return IniFile(std::move(file.bytes));
    case FileContents::Status::Missing:
        return IniFile();
    case FileContents::Status::NotRegular:
    case FileContents::Status::Unreadable:
        break;
    }
    return std::nullopt;
}

bool IniFile::save(const QString &path) const
{
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath()))
        return false;
    QSaveFile file(path);
    // Where no temporary file can be created beside the target, the target is written directly,
    // giving up the replacement in one step.
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // commit() renames what reached the disk even when the last buffered bytes could
    // not be written (a full disk): flush first, and keep the old file if that fails.
    if (file.write(m_data) != m_data.size() || !file.flush()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

// Sections of the same name act as one for lookup: the first matching key in any of them wins. A
// new key goes into the first of them. Names compare without regard to ASCII case.
IniFile::Location IniFile::locate(const QByteArray &section, const QByteArray &key) const
{
    Location loc;
    LineReader reader(m_data);
    Line line;
    bool inSection = false;      // inside any section of the wanted name
    bool inFirstSection = false; // inside the first one, where new keys go
    while (reader.next(line)) {
        const QByteArrayView raw = QByteArrayView(m_data).sliced(line.begin, line.end - line.begin);
        const QByteArrayView text = raw.trimmed();
        if (text.startsWith('[')) {
            const qsizetype close = text.indexOf(']');
            // A line with "[" but no "]" is no header; it falls through and is treated like any
            // other line of the current section.
            if (close > 0) {
                const QByteArrayView name = text.sliced(1, close - 1).trimmed();
                inSection = name.compare(section, Qt::CaseInsensitive) == 0;
                inFirstSection = inSection && !loc.sectionFound;
                if (inFirstSection) {
                    loc.sectionFound = true;
                    loc.insertAt = line.next;
                    loc.insertNeedsLineEnd = line.next == line.end;
                }
                continue;
            }
        }
        if (!inSection || text.isEmpty())
            continue;
        if (inFirstSection) {
            // Comment lines move the insertion point too, but blank ones do not, so a new key
            // lands above the blank lines that separate this section from the next.
            loc.insertAt = line.next;
            loc.insertNeedsLineEnd = line.next == line.end;
        }
        if (text.startsWith(';') || text.startsWith('#'))
            continue;
        const qsizetype eq = text.indexOf('=');
        if (eq < 0 || text.first(eq).trimmed().compare(key, Qt::CaseInsensitive) != 0)
            continue;
        loc.keyFound = true;
        loc.lineBegin = line.begin;
        loc.lineEnd = line.end;
        loc.value = text.sliced(eq + 1).trimmed();
        return loc;
    }
    return loc;
}

// The view points into m_data and is valid only until the next write.
std::optional<QByteArrayView> IniFile::rawValue(const QString &section, const QString &key) const
{
    const Location loc = locate(section.toUtf8(), key.toUtf8());
    if (!loc.keyFound)
        return std::nullopt;
    return loc.value;
}

qint32 IniFile::readInteger(const QString &section, const QString &key, qint32 defaultValue) const
{
    const auto raw = rawValue(section, key);
    if (!raw)
        return defaultValue;
    // Every integer form is ASCII, so Latin-1 decoding cannot turn a bad value good.
    return parseInteger(QString::fromLatin1(*raw)).value_or(defaultValue);
}

bool IniFile::readBool(const QString &section, const QString &key, bool defaultValue) const
{
    // Any integer other than 0 is true, so "2" reads as true; a word such as "yes" is no integer
    // and gives the default.
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

QString IniFile::readString(const QString &section, const QString &key,
                            const QString &defaultValue) const
{
    const auto raw = rawValue(section, key);
    if (!raw)
        return defaultValue;
    // Bytes that are not valid UTF-8 are read as Latin-1, where every byte is a character, so the
    // value is still returned.
    QString value = raw->isValidUtf8() ? QString::fromUtf8(*raw) : QString::fromLatin1(*raw);
    if (value.size() > MaxStringLength) {
        qsizetype length = MaxStringLength;
        // Do not leave half of a surrogate pair at the end.
        if (value.at(length - 1).isHighSurrogate())
            --length;
        value.truncate(length);
    }
    return value;
}

void IniFile::writeInteger(const QString &section, const QString &key, qint32 value)
{
    writeRaw(section, key, QByteArray::number(value));
}

void IniFile::writeBool(const QString &section, const QString &key, bool value)
{
    writeRaw(section, key, value ? QByteArray("1") : QByteArray("0"));
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    writeRaw(section, key, value.toUtf8());
}

void IniFile::writeRaw(const QString &section, const QString &key, const QByteArray &value)
{
    const QByteArray sectionName = section.toUtf8();
    const QByteArray keyLine = key.toUtf8() + '=' + value;
    const Location loc = locate(sectionName, key.toUtf8());
    if (loc.keyFound) {
        // The whole line is rewritten, with its indentation and the spelling of its key, but its
        // line end lies outside the range and stays as it was.
        m_data.replace(loc.lineBegin, loc.lineEnd - loc.lineBegin, keyLine);
    } else if (loc.sectionFound) {
        QByteArray insert;
        // For "[A]", LF, "x=1" with no line end, writing y=2 to A first ends the x line; without
        // that the result would be "x=1y=2".
        if (loc.insertNeedsLineEnd)
            insert += LineEnd;
        insert += keyLine + LineEnd;
        m_data.insert(loc.insertAt, insert);
    } else {
        if (!m_data.isEmpty() && !m_data.endsWith('\n') && !m_data.endsWith('\r'))
            m_data += LineEnd;
        m_data += '[' + sectionName + ']' + LineEnd + keyLine + LineEnd;
    }
}

// The sign comes before the hexadecimal prefix: "-$10" is -16. A prefix or sign with no digits
// after it gives nullopt, as does a space after the sign, and a leading zero does not mean octal:
// "010" is 10.
std::optional<qint32> IniFile::parseInteger(QStringView text)
{
    QStringView rest = text.trimmed();
    bool negative = false;
    if (rest.startsWith(u'-') || rest.startsWith(u'+')) {
        negative = rest.front() == u'-';
        rest = rest.sliced(1);
    }
    if (rest.startsWith(u'$') || rest.startsWith(u'x') || rest.startsWith(u'X'))
        return parseDigits(rest.sliced(1), 16, negative);
    if (rest.startsWith(u"0x") || rest.startsWith(u"0X"))
        return parseDigits(rest.sliced(2), 16, negative);
    return parseDigits(rest, 10, negative);
}

} // namespace keyloft::shell
