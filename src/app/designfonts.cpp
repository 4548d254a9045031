#include "designfonts.h"

#include <QFontDatabase>

namespace keyloft::app {

namespace {
const QString kWindowFace = QStringLiteral("MS Sans Serif");
}

void installDesignFontFallbacks()
{
    const QString general = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    if (!general.isEmpty() && general != kWindowFace && !QFontDatabase::hasFamily(kWindowFace))
        QFont::insertSubstitution(kWindowFace, general);
}

QFont windowFont(int points, bool bold)
{
    QFont font(kWindowFace, points, bold ? QFont::Bold : QFont::Normal);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

QFont memoFont(const QString &face, int points)
{
    QFont font(face, points);
    font.setStyleHint(QFont::TypeWriter);
    return font;
}

} // namespace keyloft::app
