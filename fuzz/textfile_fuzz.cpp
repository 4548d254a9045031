// Feeds arbitrary bytes to the text decoder (NUL cut, encoding choice, line ends).
// Every line break must come out as CR LF, no NUL may remain, and the text saved in its
// encoding must decode to itself.
#include "shell/textfile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using keyloft::shell::TextEncoding;

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

QByteArray encoded(const QString &text, TextEncoding encoding)
{
    return encoding == TextEncoding::Utf8 ? text.toUtf8() : text.toLatin1();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView bytes(data, qsizetype(size));
    const auto result = keyloft::shell::decodeText(bytes);
    check(result.ok());
    const QString &text = result.text;

    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        check(ch != u'\0');
        if (ch == u'\r')
            check(i + 1 < text.size() && text.at(i + 1) == u'\n');
        if (ch == u'\n')
            check(i > 0 && text.at(i - 1) == u'\r');
    }
    check(keyloft::shell::saveEncodingFor(text, result.encoding) == result.encoding);

    const QByteArray saved = encoded(text, result.encoding);
    const auto again = keyloft::shell::decodeText(saved);
    check(again.ok() && again.text == text && again.encoding == result.encoding);

    // Latin-1 is byte for byte: without line breaks, saving gives back the input.
    if (result.encoding == TextEncoding::Latin1 && !bytes.contains('\r') && !bytes.contains('\n') &&
        !bytes.contains('\0'))
        check(saved == bytes);
    return 0;
}
