#include "shell/textfile.h"

#include "shell/regularfile.h"
#include "shell/systemreason.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <cerrno>
#include <system_error>

namespace keyloft::shell {

namespace {

// A UTF-16 code unit takes at most three bytes of UTF-8 and one of Latin-1, so a file
// with more bytes than this before its first NUL cannot fit the text area.
constexpr qsizetype MaxFileBytes = 3 * MemoCapacity;

QString capacityMessage()
{
    return QStringLiteral("Text exceeds memo capacity");
}

QString fileMessage(const char *format, const QString &path, const QString &why)
{
    return QString::fromLatin1(format).arg(QFileInfo(path).absoluteFilePath(), why);
}

bool hasNonAscii(QByteArrayView bytes)
{
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) > 127)
            return true;
    }
    return false;
}

QByteArray withCrLf(QByteArrayView bytes)
{
    QByteArray out;
    out.reserve(bytes.size() + bytes.size() / 16);
    const char *data = bytes.data();
    const qsizetype size = bytes.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < size; ++i) {
        if (data[i] != '\r' && data[i] != '\n')
            continue;
        out.append(data + start, i - start);
        out.append("\r\n", 2);
        if (data[i] == '\r' && i + 1 < size && data[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    out.append(data + start, size - start);
    return out;
}

} // namespace

TextLoadResult decodeText(QByteArrayView bytes)
{
    TextLoadResult result;
    const qsizetype nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    if (bytes.size() > MaxFileBytes) {
        result.error = capacityMessage();
        return result;
    }
    // A NUL-free byte string is valid UTF-8 or not regardless of its line breaks, and
    // CR and LF are single bytes in both encodings, so they are mended first.
    const QByteArray mended = withCrLf(bytes);
    if (hasNonAscii(bytes) && bytes.isValidUtf8()) {
        result.encoding = TextEncoding::Utf8;
        // A byte-order mark stays in the text, so that saving writes it back.
        QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
        result.text = decoder(mended);
    } else {
        result.encoding = TextEncoding::Latin1;
        result.text = QString::fromLatin1(mended);
    }
    if (result.text.size() > MemoCapacity) {
        result.text.clear();
        result.error = capacityMessage();
    }
    return result;
}

TextLoadResult loadTextFile(const QString &path)
{
    // One byte more than can fit tells a file that is too large without reading all of it.
    const FileContents file = readRegularFile(path, MaxFileBytes + 1);
    if (file.status != FileContents::Status::Read) {
        TextLoadResult result;
        result.error = fileMessage("Cannot open file \"%1\". %2", path, systemReason(file.error));
        return result;
    }
    return decodeText(file.bytes);
}

TextEncoding saveEncodingFor(const QString &text, TextEncoding preferred)
{
    if (preferred == TextEncoding::Utf8)
        return preferred;
    for (const QChar ch : text) {
        if (ch.unicode() > 0xFF)
            return TextEncoding::Utf8;
    }
    return TextEncoding::Latin1;
}

TextSaveResult saveTextFile(const QString &path, const QString &text, TextEncoding preferred)
{
    TextSaveResult result;
    result.encoding = saveEncodingFor(text, preferred);
    const QByteArray bytes =
        result.encoding == TextEncoding::Utf8 ? text.toUtf8() : text.toLatin1();

    const QFileInfo info(path);
    const auto fail = [&](const QString &why) {
        result.error = fileMessage("Cannot create file \"%1\". %2", path, why);
        return result;
    };
    // QSaveFile words these two refusals itself; report them as the system does.
    if (info.isDir())
        return fail(systemReason(EISDIR));
    if (info.exists() && !info.isWritable())
        return fail(systemReason(EACCES));

    QSaveFile file(path);
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly))
        return fail(trimmedReason(file.errorString()));
    // commit() renames what reached the disk even when the last buffered bytes could
    // not be written (a full disk): flush first, and keep the old file if that fails.
    if (file.write(bytes) != bytes.size() || !file.flush() || !file.commit()) {
        const QString why = trimmedReason(file.errorString());
        file.cancelWriting();
        return fail(why);
    }
    return result;
}

} // namespace keyloft::shell
