#pragma once

#include <array>
#include <map>

namespace keyloft::practice {

class RandomSource;

// Draw weights of the adaptive random runs: the letters (and, separately, the digits)
// drawn in proportion to how often the student gets each wrong, so that weak characters
// come up more often while none drops out.
//
// A character's weight is kFloorWeight + round(kErrorWeight * e), with e its error rate
// in 0..1 (the share of the times it was sent that it was not copied right). A character
// always got right keeps kFloorWeight, 1/11 of the weight of one always got wrong: it
// still comes up, at 1/11 of the rate of the weakest possible. Shares are within a class:
// letters against letters, digits against digits; the letter-or-digit choice of a
// Mixed run and its marks and accented capitals keep their own draws.
class CharacterWeights
{
public:
    static constexpr int kFloorWeight = 100;
    static constexpr int kErrorWeight = 1000;

    // Every letter and digit at kFloorWeight: draws as even as the plain runs'.
    CharacterWeights();

    // Weights from error rates keyed by character (A to Z, 0 to 9; a to z count as
    // their capitals; other keys are ignored). Rates are clamped into 0..1, and one
    // that is no number counts as missing. A letter or digit without a rate takes the
    // mean of the rates given, so that one never practised is neither starved nor
    // favoured; with no rates at all every weight is the floor.
    static CharacterWeights fromErrorRates(const std::map<char16_t, double> &errorRates);

    // Weight of A to Z or 0 to 9; 0 for any other code.
    int weight(char16_t code) const;
    int letterTotal() const { return m_letterTotal; }
    int digitTotal() const { return m_digitTotal; }

    // A capital drawn with one draw(letterTotal()) from random; no re-seeding.
    char16_t drawLetter(RandomSource &random) const;
    // A digit drawn with one draw(digitTotal()) from random; no re-seeding.
    char16_t drawDigit(RandomSource &random) const;

    friend bool operator==(const CharacterWeights &, const CharacterWeights &) = default;

private:
    void updateTotals();

    std::array<int, 26> m_letters;
    std::array<int, 10> m_digits;
    int m_letterTotal = 0;
    int m_digitTotal = 0;
};

} // namespace keyloft::practice
