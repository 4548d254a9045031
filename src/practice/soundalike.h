#pragma once

#include <string_view>

namespace keyloft::practice {

// Which written characters sound alike in Morse, for the copy check: a copy is judged
// by what the student heard, and two characters of one code cannot be told apart by
// ear. Knows the Morse table and the written forms of signs the table has no character
// for; knows nothing of alignment or scoring.

// A key that is equal for two characters exactly when a copy of one for the other is
// right: case aside (é for É), and characters of the same code alike (Á for Å). A
// character outside the Morse table is its own key, case folded. Never called for
// whitespace.
char32_t soundKey(char32_t ch);

// The dots and dashes ('.' and '-') a written character stands for: its code in the
// Morse table (case aside), or, for a sign the table has no character for, the code
// of its written form in ITU-R M.1677-1 (International Morse code): "+" .-.-.,
// "(" -.--., ")" -.--.-. Empty for any other character.
std::string_view signElements(char32_t ch);

} // namespace keyloft::practice
