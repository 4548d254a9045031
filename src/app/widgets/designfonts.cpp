#include "app/widgets/designfonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <algorithm>
#include <cmath>

namespace keyloft::app {

namespace {

const QString kWindowFace = QStringLiteral("MS Sans Serif");
const QString kTextFace = QStringLiteral("Courier New");

// A family as the font database lists it, without the foundry that it adds in
// brackets where several foundries make the same family.
QString withoutFoundry(const QString &listed)
{
    const qsizetype bracket = listed.indexOf(QLatin1String(" ["));
    return bracket < 0 ? listed : listed.left(bracket);
}

// Installed under this very name. QFontDatabase::hasFamily() would also say yes for
// a name that fontconfig merely maps onto another family.
bool isInstalled(const QString &family)
{
    if (family.isEmpty())
        return false;
    const QStringList families = QFontDatabase::families();
    return std::any_of(families.cbegin(), families.cend(), [&](const QString &listed) {
        return withoutFoundry(listed).compare(family, Qt::CaseInsensitive) == 0;
    });
}

QString firstInstalled(const QStringList &faces)
{
    for (const QString &face : faces) {
        if (isInstalled(face))
            return face;
    }
    return {};
}

QString resolveWindowFace()
{
    // Liberation Sans has Arial's metrics, the nearest stock match of the design face.
    QString face =
        firstInstalled({kWindowFace, QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    if (!face.isEmpty())
        return face;
    return QFontInfo(QFontDatabase::systemFont(QFontDatabase::GeneralFont)).family();
}

QString resolveTextFace()
{
    for (const QString &face : {kTextFace, QStringLiteral("Liberation Mono")}) {
        if (isInstalled(face) && QFontDatabase::isFixedPitch(face))
            return face;
    }
    return QFontInfo(QFontDatabase::systemFont(QFontDatabase::FixedFont)).family();
}

// family first, drawn by standIn when family is not installed.
QFont withStandIn(QFont font, const QString &family, const QString &standIn)
{
    if (isInstalled(family) || family.compare(standIn, Qt::CaseInsensitive) == 0)
        font.setFamilies({family});
    else
        font.setFamilies({family, standIn});
    return font;
}

} // namespace

QString windowFace()
{
    static const QString face = resolveWindowFace();
    return face;
}

QString textFace()
{
    static const QString face = resolveTextFace();
    return face;
}

void installDesignFontFallbacks()
{
    if (!isInstalled(kWindowFace))
        QFont::insertSubstitution(kWindowFace, windowFace());
    if (!isInstalled(kTextFace))
        QFont::insertSubstitution(kTextFace, textFace());
}

QFont windowFont(int points, bool bold)
{
    QFont font(kWindowFace, points, bold ? QFont::Bold : QFont::Normal);
    font.setStyleHint(QFont::SansSerif);
    return withStandIn(font, kWindowFace, windowFace());
}

QFont memoFont(const QString &face, int points)
{
    QFont font(face, points);
    return textAreaFont(font);
}

QFont textAreaFont(const QFont &font)
{
    QFont shown = font;
    shown.setStyleHint(QFont::TypeWriter);
    return withStandIn(shown, font.family(), textFace());
}

QFont narrowedToFit(const QFont &font, const QStringList &lines, qreal width)
{
    const auto widest = [&lines](const QFont &candidate) {
        const QFontMetricsF metrics(candidate);
        qreal most = 0;
        for (const QString &line : lines) {
            // Blanks at the end of a line hang past the edge; they never wrap it.
            qsizetype end = line.size();
            while (end > 0 && line.at(end - 1).isSpace())
                --end;
            most = std::max(most, metrics.horizontalAdvance(line.left(end)));
        }
        return most;
    };
    const qreal natural = widest(font);
    if (natural <= width || width <= 0)
        return font;
    // Glyph advances do not scale exactly with the stretch: step down until it fits.
    QFont narrowed = font;
    for (int stretch = int(std::floor(100 * width / natural)); stretch >= 50; --stretch) {
        narrowed.setStretch(stretch);
        if (widest(narrowed) <= width)
            break;
    }
    return narrowed;
}

} // namespace keyloft::app
