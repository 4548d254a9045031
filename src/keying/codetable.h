#pragma once

#include <string_view>

namespace keyloft::keying {

// What one character code sounds like. Pure data: knows nothing of timing or sound.
struct MorseCode
{
    enum class Kind
    {
        Silent,
        Elements,
        WordBreak
    };

    Kind kind = Kind::Silent;
    // For Kind::Elements: one '.' (dot) or '-' (dash) per element, in the order sounded.
    std::string_view elements;
};

// Looks a character code up in the Morse table. Codes are Latin-1 values; the
// table knows the capitals, digits, ten marks, seven accented capitals and three
// word breaks (LF, CR, space). Every other code 0..65535 is silent.
MorseCode lookupMorse(char16_t code);

} // namespace keyloft::keying
