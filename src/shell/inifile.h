#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <optional>

namespace keyloft::shell {

// An INI file held in memory as the bytes it was read from. Reads look keys up in
// those bytes; writes edit them in place, so every line the program does not write
// (comments, other sections, unknown keys, blank lines, line ends) stays as it was.
// Touches the disk only in load() and save(); keeps no file open.
//
// Reading rules:
// - Lines end in CR LF, LF or a lone CR. A UTF-8 byte-order mark at the start is skipped.
// - A section header is "[name]" (blanks allowed around the line and the name).
// - A key line is "key=value"; blanks around key and value are ignored; lines starting
//   with ';' or '#' are comments; lines without '=' are ignored.
// - Section and key names compare without regard to ASCII case.
// - A key is found at its first occurrence in any section of the given name, in file
//   order; keys before the first section belong to none.
// - Values are UTF-8 when their bytes are valid UTF-8, Latin-1 otherwise.
//
// Writing rules: a found key's line is replaced by "Key=value" (its line end kept); a
// missing key is added after the last non-blank line of the first section of that name;
// a missing section is added at the end of the file. New lines end in CR LF. Values are
// written as UTF-8. A value must be one line (no CR or LF).
class IniFile
{
public:
    // Longest text readString() returns, in UTF-16 code units.
    static constexpr qsizetype MaxStringLength = 2047;

    IniFile() = default;
    explicit IniFile(QByteArray contents);

    // Reads the whole file. Never fails: a missing file, one that cannot be read whole
    // and anything that is no regular file (a FIFO, a device) give an empty one.
    static IniFile load(const QString &path);
    // Reads the whole file in order to write it back: an empty one when nothing is at
    // path, nullopt when something is there that must not be replaced: a file that
    // cannot be read whole (it would lose its lines) or anything that is no regular
    // file. A symlink to a regular file is read like the file.
    static std::optional<IniFile> loadForUpdate(const QString &path);

    // Replaces the file at path atomically with contents(), creating its folder when
    // missing. Where the folder cannot take a temporary file but the file itself is
    // writable, the file is written in place. Returns false, with the file as it was,
    // when it cannot be written.
    bool save(const QString &path) const;

    const QByteArray &contents() const { return m_data; }

    // The key's value read as an integer (see parseInteger), or defaultValue when the
    // section or key is missing or the value is no 32-bit integer.
    qint32 readInteger(const QString &section, const QString &key, qint32 defaultValue) const;
    // readInteger with default 1 or 0; every integer except 0 is true.
    bool readBool(const QString &section, const QString &key, bool defaultValue) const;
    // The key's value, cut to MaxStringLength; defaultValue only when the key is missing
    // (a present but empty value reads as an empty string).
    QString readString(const QString &section, const QString &key,
                       const QString &defaultValue) const;

    // Writes decimal digits with a leading '-' when negative.
    void writeInteger(const QString &section, const QString &key, qint32 value);
    // Writes "1" or "0".
    void writeBool(const QString &section, const QString &key, bool value);
    void writeString(const QString &section, const QString &key, const QString &value);

    // The integer forms of a value: blanks around it are ignored; an optional '+' or
    // '-'; then either decimal digits, or "$", "x", "X", "0x" or "0X" followed by
    // hexadecimal digits. The signed result must lie in -2147483648..2147483647.
    // Anything else (empty text, other characters, out of range) gives nullopt.
    static std::optional<qint32> parseInteger(QStringView text);

private:
    struct Location;
    Location locate(const QByteArray &section, const QByteArray &key) const;
    std::optional<QByteArrayView> rawValue(const QString &section, const QString &key) const;
    void writeRaw(const QString &section, const QString &key, const QByteArray &value);

    QByteArray m_data;
};

} // namespace keyloft::shell
