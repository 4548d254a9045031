#include "characterpattern.h"

#include "keying/codetable.h"

#include <QStringList>

namespace keyloft::practice {

namespace {

QString pattern(QChar character, QStringView dot, QStringView dash)
{
    const keying::MorseCode code = keying::lookupMorse(character.toUpper().unicode());
    if (code.kind != keying::MorseCode::Kind::Elements)
        return {};
    QStringList elements;
    for (const char element : code.elements)
        elements << (element == '.' ? dot : dash).toString();
    return elements.join(u' ');
}

} // namespace

QString drawnPattern(QChar character)
{
    return pattern(character, u"\u00B7", u"\u2212");
}

QString spokenPattern(QChar character)
{
    return pattern(character, u"dot", u"dash");
}

} // namespace keyloft::practice
