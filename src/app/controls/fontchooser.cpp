#include "app/controls/fontchooser.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGridLayout>
#include <QGroupBox>

namespace keyloft::app {

namespace {

bool isBold(const QFont &font)
{
    return font.weight() > QFont::Normal;
}

// Face names as the chooser lists them may carry a foundry in brackets.
bool sameFace(const QString &a, const QString &b)
{
    const auto family = [](const QString &name) {
        const qsizetype bracket = name.indexOf(QLatin1String(" ["));
        return bracket < 0 ? name : name.left(bracket);
    };
    return family(a).compare(family(b), Qt::CaseInsensitive) == 0;
}

// The face's own name for the font's weight and slant ("Book", "Oblique", ...). The
// chooser looks a style up by name and takes the first in its list when the generic
// name ("Normal") is not one of the face's.
QString styleNameIn(const QString &family, const QFont &font)
{
    const QStringList styles = QFontDatabase::styles(family);
    for (const QString &style : styles) {
        // QFont::italic() holds for oblique styles too; QFontDatabase::italic() does not.
        const QFont styled = QFontDatabase::font(family, style, 9);
        if (styled.italic() == font.italic() && isBold(styled) == isBold(font))
            return style;
    }
    return {};
}

} // namespace

FontChooser::FontChooser(QWidget *parent) : QFontDialog(parent)
{
    setOption(QFontDialog::DontUseNativeDialog);
    auto *grid = qobject_cast<QGridLayout *>(layout());
    for (QGroupBox *box : findChildren<QGroupBox *>()) {
        if (box->findChildren<QCheckBox *>().isEmpty())
            continue;
        // The sample box shares its rows with the effects box: without a least height
        // there it would shrink to a sliver that shows no sample.
        if (grid) {
            int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
            const int index = grid->indexOf(box);
            if (index >= 0) {
                grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
                grid->setRowMinimumHeight(row, box->sizeHint().height());
            }
        }
        box->hide();
    }
}

void FontChooser::setTextAreaFont(const QFont &font)
{
    m_loaded = font;
    QFont shown = font;
    const QString family = QFontInfo(font).family();
    shown.setFamilies({family});
    shown.setStyleName(styleNameIn(family, font));
    setCurrentFont(shown);
    // As the chooser took it: a style that the face names otherwise is taken as its own.
    m_offered = currentFont();
}

QFont FontChooser::textAreaFont() const
{
    const QFont chosen = selectedFont();
    QFont font = m_loaded;
    if (!sameFace(chosen.family(), m_offered.family()))
        font.setFamily(chosen.family());
    if (chosen.pointSize() > 0 && chosen.pointSize() != m_offered.pointSize())
        font.setPointSize(chosen.pointSize());
    if (isBold(chosen) != isBold(m_offered))
        font.setBold(isBold(chosen));
    if (chosen.italic() != m_offered.italic())
        font.setItalic(chosen.italic());
    return font;
}

} // namespace keyloft::app
