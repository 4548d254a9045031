#include "courseorder.h"

#include "keying/codetable.h"

namespace keyloft::practice {

const QString &CourseOrder::lcwo()
{
    static const QString order = QStringLiteral("KMURESNAPTLWI.JZ=FOY,VG5/Q92H38B?47C1D60X");
    return order;
}

CourseOrder::Parsed CourseOrder::parse(QStringView line)
{
    Parsed parsed;
    for (const QChar ch : line) {
        if (ch.isSpace())
            continue;
        const QChar upper = ch.unicode() < 128 ? ch.toUpper() : ch;
        if (keying::lookupMorse(upper.unicode()).kind != keying::MorseCode::Kind::Elements) {
            parsed.error = QStringLiteral("\"%1\" cannot be sounded").arg(ch);
            return parsed;
        }
        if (parsed.characters.contains(upper)) {
            parsed.error = QStringLiteral("\"%1\" comes twice").arg(upper);
            return parsed;
        }
        parsed.characters += upper;
    }
    if (parsed.characters.size() < 2)
        parsed.error = QStringLiteral("An order needs two characters at least");
    return parsed;
}

} // namespace keyloft::practice
