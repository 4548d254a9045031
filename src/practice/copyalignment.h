#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace keyloft::practice {

// One step of an alignment of a copy with what was sent.
enum class AlignStep : std::uint8_t
{
    Pair,   // a sent symbol against a written one (equal or not)
    Missed, // a sent symbol with nothing written for it
    Extra,  // a written symbol with nothing sent for it
};

// Aligns written with sent by least edit cost (Levenshtein with traceback). Both are
// symbol strings already normalised for comparison: case folded, every word break a
// single U' '. Costs, in half characters: a pair of equal symbols 0, of unequal
// characters 2, a character missed or extra 2, a word break missed or extra 1; a word
// break is never paired with a character. Breaks cost half so that a break put in the
// wrong place costs less than a character, and the characters around it stay paired.
//
// Among alignments of least cost, the one chosen is that of a full-table traceback
// from the end preferring, at each step, a pair, then a missed symbol, then an extra
// one: unequal characters are paired rather than given as one missed and one extra,
// and the result depends on nothing but the two strings.
//
// Cost O((n + m) * w) time and O(sqrt(n) * w) memory, n and m the lengths and w the
// width of the band of diagonals that the least cost allows (about the cost in
// characters plus the difference in length; at most m + 1): a copy with few errors
// takes a narrow band. The band is proven to hold every alignment of least cost, so the
// result is the full table's. Rows are kept at checkpoints and recomputed a block at a
// time for the traceback, so no table of n by m is ever held.
std::vector<AlignStep> alignCopy(std::u32string_view sent, std::u32string_view written);

} // namespace keyloft::practice
