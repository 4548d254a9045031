#pragma once

#include <QByteArrayView>
#include <QString>

namespace keyloft::shell {

// Plain text documents: the text area's whole text as one file. Reads and writes files
// and reports failures as the error box's messages; shows nothing itself.

// How a text's characters become bytes.
enum class TextEncoding
{
    Latin1, // one byte per character, 0..255, byte for byte
    Utf8,
};

struct TextLoadResult
{
    // The text with every line break CR LF, up to the file's first NUL byte.
    QString text;
    // The encoding the file was read in; save the text in it again.
    TextEncoding encoding = TextEncoding::Latin1;
    // Empty on success, else the message for the error box (without its full stop).
    QString error;

    bool ok() const { return error.isEmpty(); }
};

struct TextSaveResult
{
    // The encoding written (see saveTextFile).
    TextEncoding encoding = TextEncoding::Latin1;
    // Empty on success, else the message for the error box (without its full stop).
    QString error;

    bool ok() const { return error.isEmpty(); }
};

// The most the text area takes: 16 MiB UTF-16 code units, counted after the line breaks
// have been made CR LF. A longer text is refused with "Text exceeds memo capacity".
inline constexpr qsizetype MemoCapacity = qsizetype{16} * 1024 * 1024;

// Turns a file's bytes into the text area's text: cut at the first NUL byte; read as
// UTF-8 when the bytes are valid UTF-8 and hold a byte above 127 (a byte-order mark is
// kept as the character U+FEFF), as Latin-1 otherwise; every CR LF kept, every lone CR
// or LF made CR LF. Never fails except on capacity.
TextLoadResult decodeText(QByteArrayView bytes);

// Reads the file at path whole and decodes it. Errors: "Cannot open file "<full path>".
// <system's reason>" and "Text exceeds memo capacity". Only a regular file (or a symlink
// to one) is read: a folder gives the reason "Is a directory", a FIFO, socket or device
// "Invalid argument", without waiting for it.
TextLoadResult loadTextFile(const QString &path);

// The encoding a text is saved in: the preferred one (the one it was read in, Latin-1
// for a new text) unless that is Latin-1 and a character lies above 255, then UTF-8,
// so that nothing typed is lost.
TextEncoding saveEncodingFor(const QString &text, TextEncoding preferred);

// Writes the text as one block in saveEncodingFor(text, preferred): no byte-order mark,
// line breaks as the text holds them, nothing added; an empty text gives an empty file.
// The file is replaced atomically where its folder allows. Error: "Cannot create file
// "<full path>". <system's reason>".
TextSaveResult saveTextFile(const QString &path, const QString &text, TextEncoding preferred);

} // namespace keyloft::shell
