/*
 * Shows a fixed help text in a read-only box above the inherited OK button. helpLines supplies the
 * text twice: joined with line feeds it becomes the content, and as a list it is measured to
 * choose a font narrow enough for the box. The box has no visible scroll bars, so the text, the
 * box and the font depend on one another.
 */
#include "app/infowindows/helpwindow.h"

#include "app/widgets/anchorlayout.h"
#include "app/widgets/designfonts.h"
#include "app/widgets/pushbutton.h"

#include <QPlainTextEdit>
#include <QTextDocument>

namespace keyloft::app {

namespace {
// In the window's design pixels: the box ends at y 341, which leaves 11 pixels above the OK button
// at 352.
const QRect kTextBox(1, 2, 305, 339);
}

HelpWindow::HelpWindow(QWidget *parent)
    : InfoWindow(QStringLiteral("Keyloft Help"), QSize(309, 389), parent), Memo1(new QPlainTextEdit)
{
    setObjectName(QStringLiteral("Form3"));
    setAccessibleName(tr("Keyloft Help"));

    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setAccessibleName(tr("Help text"));
    Memo1->setAccessibleDescription(tr("How to use Keyloft"));
    Memo1->setPlainText(helpLines().join(u'\n'));
    Memo1->setReadOnly(true);
    // Read-only text keeps a caret, so the keyboard can select and copy as well.
    Memo1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // A line wider than the box would wrap and push the rest down, with no scroll bar to show it.
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setTabChangesFocus(true);
    QPalette palette = Memo1->palette();
    // The tool tip colours are set for all three groups, so the box looks the same when the window
    // loses the focus or is disabled.
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Base, palette.color(group, QPalette::ToolTipBase));
        palette.setColor(group, QPalette::Text, palette.color(group, QPalette::ToolTipText));
    }
    Memo1->setPalette(palette);
    // The design face sets every help line on one line of the box; the stock faces
    // are a little wider at the same size, so the face is narrowed to the box.
    const qreal textWidth = kTextBox.width() - 2 * Memo1->frameWidth() -
                            2 * Memo1->document()->documentMargin() - Memo1->cursorWidth();
    // With a frame of 1 pixel, a margin of 4 and a caret of 1, the lines have 305 - 2 - 8 - 1 =
    // 294 pixels.
    Memo1->setFont(narrowedToFit(font(), helpLines(), textWidth));

    designLayout()->addWidget(Memo1, kTextBox);
    designLayout()->addWidget(Button1, QRect(216, 352, 75, 25));
    // OK comes first in the round, matching the focus it gets at each opening.
    setTabOrder(Button1, Memo1);
}

QStringList HelpWindow::helpLines()
{
    return {
        QStringLiteral("     Keyloft"),
        QString(),
        QStringLiteral("Most functions are fairly obvious."),
        QString(),
        QStringLiteral("The 'Mixed' button will randomly send punctuation and "),
        QStringLiteral("accented characters in addition to letters and numbers when "),
        QStringLiteral("the appropriate options are checked under the 'Options' menu."),
        QString(),
        QStringLiteral("Text displayed in the window may be sent by pressing the"),
        QStringLiteral("'Text' button.  The text may be typed at the keyboard, pasted"),
        QStringLiteral("from the clipboard, loaded from a file or may be the text that"),
        QStringLiteral("has already been generated randomly. If you highlight a"),
        QStringLiteral("character before pressing the 'Text' button, sending will start"),
        QStringLiteral("from that character."),
        QString(),
        QStringLiteral("Once any button is pressed, the others are disabled until the"),
        QStringLiteral("'Stop' button is pressed."),
        QString(),
        QStringLiteral("Although Keyloft won't randomly generate 'procedural' "),
        QStringLiteral("signals, they may be included in any text loaded into the "),
        QStringLiteral("window by prefixing them with a '!' - For example: !ar will send "),
        QStringLiteral("the 'end of message' signal."),
        QString(),
        QString(),
        QStringLiteral("Keyloft is written and kept by the Keyloft team."),
    };
}

} // namespace keyloft::app
