#include "app/textarea/separatorstandins.h"

namespace keyloft::app {

namespace {

struct StandIn
{
    char16_t separator;
    char16_t standIn;
};

constexpr std::array<StandIn, 3> StandIns = {{
    {0x2029, 0xDC29},
    {0xFDD0, 0xDDD0},
    {0xFDD1, 0xDDD1},
}};

// What c becomes, or 0 when it stays.
char16_t replacement(char16_t c, bool toStandIn)
{
    if (c < 0x2029) // below them all: nearly every character of a text
        return 0;
    for (const StandIn &pair : StandIns) {
        if (c == (toStandIn ? pair.separator : pair.standIn))
            return toStandIn ? pair.standIn : pair.separator;
    }
    return 0;
}

// What the character at i becomes, or 0 when it stays. A low surrogate after a high
// one is half of a character beyond the BMP, never a stand-in.
char16_t replacementAt(const QChar *data, qsizetype i, bool toStandIn)
{
    const char16_t c = replacement(data[i].unicode(), toStandIn);
    if (c && !toStandIn && i > 0 && data[i - 1].isHighSurrogate())
        return 0;
    return c;
}

QString replaced(QString text, bool toStandIn)
{
    // Most texts hold none of them and are looked through without being copied.
    const qsizetype size = text.size();
    qsizetype i = 0;
    while (i < size && !replacementAt(text.constData(), i, toStandIn))
        ++i;
    if (i == size)
        return text;
    // Replacing never makes or unmakes a high surrogate, so the test of the character
    // before holds on the changed text too.
    QChar *data = text.data();
    for (; i < size; ++i) {
        if (const char16_t c = replacementAt(data, i, toStandIn))
            data[i] = QChar(c);
    }
    return text;
}

} // namespace

QString toStandIns(QString text)
{
    return replaced(std::move(text), true);
}

QString fromStandIns(QString text)
{
    return replaced(std::move(text), false);
}

} // namespace keyloft::app
