#include "groupdraw.h"

#include "characterweights.h"
#include "randomsource.h"

#include <array>

namespace keyloft::practice {

namespace {

char16_t letter(RandomSource &random, const CharacterWeights *weights)
{
    if (weights)
        return weights->drawLetter(random);
    return static_cast<char16_t>(u'A' + random.draw(26));
}

char16_t digit(RandomSource &random, const CharacterWeights *weights)
{
    if (weights)
        return weights->drawDigit(random);
    return static_cast<char16_t>(u'0' + random.draw(10));
}

// Draws 1..10 pick a mark, in this order; every other draw of 40 keeps the character.
constexpr std::array<char16_t, 10> kPunctuation{u'"', u'\'', u'-', u'/', u':',
                                                u'=', u'?',  u'@', u',', u'.'};
// Draws 11..17 pick an accented capital (ISO 8859-1): Á Ä Å É Ñ Ö Ü.
constexpr std::array<char16_t, 7> kAccented{0xC1, 0xC4, 0xC5, 0xC9, 0xD1, 0xD6, 0xDC};

} // namespace

char16_t GroupDraw::next(RandomSource &random, Options options,
                         const CharacterWeights *weights) const
{
    random.reseed();
    switch (m_kind) {
    case Kind::Letters:
        return letter(random, weights);
    case Kind::Numbers:
        return digit(random, weights);
    case Kind::Mixed:
        break;
    }

    // Seven chances in ten of a letter; the second draw follows without re-seeding.
    char16_t code = random.draw(10) >= 7 ? digit(random, weights) : letter(random, weights);
    if (options.punctuation) {
        random.reseed();
        if (const char16_t mark = punctuationFor(random.draw(40)))
            code = mark;
    }
    // Drawn after the mark, so an accented capital may replace a mark as well.
    if (options.accented) {
        random.reseed();
        if (const char16_t accented = accentedFor(random.draw(40)))
            code = accented;
    }
    return code;
}

char16_t GroupDraw::punctuationFor(int draw)
{
    return draw >= 1 && draw <= 10 ? kPunctuation[draw - 1] : char16_t{0};
}

char16_t GroupDraw::accentedFor(int draw)
{
    return draw >= 11 && draw <= 17 ? kAccented[draw - 11] : char16_t{0};
}

} // namespace keyloft::practice
