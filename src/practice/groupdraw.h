#pragma once

namespace keyloft::practice {

class CharacterWeights;
class RandomSource;

// How one kind of random run draws its characters. Pure logic: it knows neither
// the text area nor the sender.
class GroupDraw
{
public:
    enum class Kind
    {
        Letters,
        Numbers,
        Mixed
    };

    // The option marks a Mixed draw reads; the other kinds ignore them.
    struct Options
    {
        bool punctuation = false;
        bool accented = false;
    };

    explicit GroupDraw(Kind kind) : m_kind(kind) {}

    Kind kind() const { return m_kind; }
    // Letters and Mixed may write their letters in lower case; Numbers never does.
    bool readsLowerCase() const { return m_kind != Kind::Numbers; }

    // Draws one character code (Latin-1, always a capital, a digit, one of the ten
    // marks or one of the seven accented capitals), re-seeding the source before
    // the first draw and before each option draw.
    //
    // Without weights a letter is draw(26) and a digit draw(10), evenly. With weights
    // (the adaptive runs) each letter and digit is one weighted draw instead
    // (CharacterWeights::drawLetter, drawDigit) from the same source at the same point:
    // the re-seedings, Mixed's letter-or-digit draw and its mark and accented draws
    // stay as they are.
    char16_t next(RandomSource &random, Options options,
                  const CharacterWeights *weights = nullptr) const;

    // Mark that a punctuation draw 0..39 puts in place of the character; 0 for none.
    static char16_t punctuationFor(int draw);
    // Accented capital that an accented draw 0..39 puts in its place; 0 for none.
    static char16_t accentedFor(int draw);

private:
    Kind m_kind;
};

} // namespace keyloft::practice
