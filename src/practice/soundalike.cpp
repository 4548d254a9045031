#include "soundalike.h"

#include "keying/codetable.h"

#include <QChar>
#include <array>
#include <utility>

namespace keyloft::practice {

namespace {

// Signs sent as joined letters ("!ar") whose usual written form is a character of its
// own that the table does not send. From ITU-R M.1677-1 (International Morse code), 1.1.3.
constexpr std::array<std::pair<char32_t, std::string_view>, 3> kWrittenSigns{{
    {U'(', "-.--."},
    {U')', "-.--.-"},
    {U'+', ".-.-."},
}};

// Every code of the table is Latin-1: per code, the first code with the same elements
// (its key), or 0 for a code the table does not know.
const std::array<char32_t, 256> &latinKeys()
{
    static const std::array<char32_t, 256> keys = [] {
        std::array<char32_t, 256> table{};
        for (std::size_t index = 0; index < table.size(); ++index) {
            const auto code = char16_t(index);
            const keying::MorseCode morse = keying::lookupMorse(code);
            if (morse.kind != keying::MorseCode::Kind::Elements)
                continue;
            for (char16_t first = 0; first <= code; ++first) {
                const keying::MorseCode earlier = keying::lookupMorse(first);
                if (earlier.kind == keying::MorseCode::Kind::Elements &&
                    earlier.elements == morse.elements) {
                    table[code] = first;
                    break;
                }
            }
        }
        return table;
    }();
    return keys;
}

} // namespace

char32_t soundKey(char32_t ch)
{
    const char32_t capital = QChar::toUpper(ch);
    if (capital < latinKeys().size() && latinKeys()[capital] != 0)
        return latinKeys()[capital];
    return QChar::toCaseFolded(ch);
}

std::string_view signElements(char32_t ch)
{
    const char32_t capital = QChar::toUpper(ch);
    if (capital <= 0xFFFF) {
        const keying::MorseCode morse = keying::lookupMorse(char16_t(capital));
        if (morse.kind == keying::MorseCode::Kind::Elements)
            return morse.elements;
    }
    for (const auto &[written, elements] : kWrittenSigns) {
        if (written == ch)
            return elements;
    }
    return {};
}

} // namespace keyloft::practice
