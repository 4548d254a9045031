#include "app/infowindows/aboutwindow.h"
#include "app/infowindows/helpwindow.h"
#include "app/mainwindow/mainwindow.h"
#include "app/widgets/designfonts.h"
#include "app/widgets/pushbutton.h"
#include "captions.h"
#include "keying/virtualclock.h"
#include "modalscript.h"
#include "windowfixture.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

using keyloft::app::AboutWindow;
using keyloft::app::HelpWindow;
using keyloft::app::InfoWindow;
using keyloft::app::MainWindow;
using keyloft::app::MainWindowUi;
using keyloft::app::WindowHost;

// The About and Help windows, opened from the real main window.
class InfoWindowsTest : public QObject, protected WindowFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void createdHiddenWithTheirLook_data();
    void createdHiddenWithTheirLook();
    void aboutContents();
    void helpContents();
    void opensModallyBesideTheMainWindow_data();
    void opensModallyBesideTheMainWindow();
    void keysThatClose_data();
    void keysThatClose();
    void helpKeepsSelectionAndScrollBetweenOpenings();
    void helpTextReadOnlyButSelectable();
    void helpTextFitsItsBox();
    void whatTheUserSees_data();
    void whatTheUserSees();

private:
    InfoWindow *window(const QString &which) const;
    void open(const QString &which);
};

void InfoWindowsTest::initTestCase()
{
    keyloft::app::installDesignFontFallbacks();
}

void InfoWindowsTest::init()
{
    QVERIFY(openWindow());
}

void InfoWindowsTest::cleanup()
{
    closeWindow();
}

InfoWindow *InfoWindowsTest::window(const QString &which) const
{
    if (which == QLatin1String("About"))
        return m_window->findChild<AboutWindow *>();
    return m_window->findChild<HelpWindow *>();
}

// Opens the window through its menu item, as the user does.
void InfoWindowsTest::open(const QString &which)
{
    const QString item =
        which == QLatin1String("About") ? QStringLiteral("About1") : QStringLiteral("mnuHelp1");
    m_window->findChild<QAction *>(item)->trigger();
}

void InfoWindowsTest::createdHiddenWithTheirLook_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QSize>("clientSize");
    QTest::addColumn<QRect>("okGeometry");

    QTest::newRow("About") << "About"
                           << "Keyloft " << QSize(304, 150) << QRect(204, 116, 75, 25);
    QTest::newRow("Help") << "Help"
                          << "Keyloft Help" << QSize(309, 389) << QRect(216, 352, 75, 25);
}

void InfoWindowsTest::createdHiddenWithTheirLook()
{
    QFETCH(QString, which);
    QFETCH(QString, caption);
    QFETCH(QSize, clientSize);
    QFETCH(QRect, okGeometry);
    InfoWindow *info = window(which);
    QVERIFY(!info->isVisible());
    QCOMPARE(info->windowTitle(), caption);
    QCOMPARE(info->size(), clientSize);
    QCOMPARE(info->minimumSize(), clientSize);
    QCOMPARE(info->maximumSize(), clientSize);
    // A title bar with no buttons on it.
    const Qt::WindowFlags flags = info->windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowTitleHint));
    QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
    QVERIFY(!flags.testFlag(Qt::WindowSystemMenuHint));
    QVERIFY(!flags.testFlag(Qt::WindowCloseButtonHint));
    QCOMPARE(info->font().family(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(info->font().pointSize(), 8);

    QCOMPARE(info->okButton()->text(), QStringLiteral("OK"));
    QCOMPARE(info->okButton()->objectName(), QStringLiteral("Button1"));
    // Laid out when shown; the design geometry is what the layout gives it.
    info->show();
    QCOMPARE(info->okButton()->geometry(), okGeometry);
    info->hide();
}

void InfoWindowsTest::aboutContents()
{
    auto *about = m_window->findChild<AboutWindow *>();
    about->show();
    auto *panel = about->findChild<QFrame *>(QStringLiteral("Panel1"));
    QVERIFY(panel);
    QCOMPARE(panel->geometry(), QRect(5, 4, 293, 105));
    QCOMPARE(panel->frameShape(), QFrame::Box);
    QCOMPARE(panel->frameShadow(), QFrame::Raised);

    auto *title = panel->findChild<QLabel *>(QStringLiteral("Label1"));
    QCOMPARE(title->text(), QStringLiteral("Keyloft v1.2  (Jul 2004)"));
    QCOMPARE(title->geometry(), QRect(24, 24, 241, 21));
    QCOMPARE(title->font().pointSize(), 10);
    QVERIFY(title->font().bold());
    QVERIFY(title->width() >= title->fontMetrics().horizontalAdvance(title->text()));

    auto *credit = panel->findChild<QLabel *>(QStringLiteral("Label2"));
    QCOMPARE(credit->geometry(), QRect(24, 72, 217, 21));
    QVERIFY(!credit->text().isEmpty());
    QVERIFY(!credit->font().bold());
    QVERIFY(credit->width() >= credit->fontMetrics().horizontalAdvance(credit->text()));

    // Only OK takes the focus.
    for (const QWidget *widget : about->findChildren<QWidget *>())
        QVERIFY2(widget == about->okButton() || widget->focusPolicy() == Qt::NoFocus,
                 qPrintable(widget->objectName()));
    about->hide();
}

void InfoWindowsTest::helpContents()
{
    auto *help = m_window->findChild<HelpWindow *>();
    help->show();
    QPlainTextEdit *text = help->textArea();
    QCOMPARE(text->objectName(), QStringLiteral("Memo1"));
    QCOMPARE(text->geometry(), QRect(1, 2, 305, 339));
    QCOMPARE(text->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(text->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(text->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QCOMPARE(text->palette().color(QPalette::Base), text->palette().color(QPalette::ToolTipBase));
    QCOMPARE(text->font().family(), QStringLiteral("MS Sans Serif"));

    const QStringList lines = text->toPlainText().split(u'\n');
    const QStringList expected = {
        "     Keyloft",
        "",
        "Most functions are fairly obvious.",
        "",
        "The 'Mixed' button will randomly send punctuation and ",
        "accented characters in addition to letters and numbers when ",
        "the appropriate options are checked under the 'Options' menu.",
        "",
        "Text displayed in the window may be sent by pressing the",
        "'Text' button.  The text may be typed at the keyboard, pasted",
        "from the clipboard, loaded from a file or may be the text that",
        "has already been generated randomly. If you highlight a",
        "character before pressing the 'Text' button, sending will start",
        "from that character.",
        "",
        "Once any button is pressed, the others are disabled until the",
        "'Stop' button is pressed.",
        "",
        "Although Keyloft won't randomly generate 'procedural' ",
        "signals, they may be included in any text loaded into the ",
        "window by prefixing them with a '!' - For example: !ar will send ",
        "the 'end of message' signal.",
        "",
        "",
    };
    QCOMPARE(lines.size(), 25);
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(lines.at(i), expected.at(i));
    QVERIFY(!lines.last().trimmed().isEmpty()); // the credit line

    // Tab order: OK, then the text.
    QCOMPARE(help->focusWidget(), help->okButton());
    QTest::keyClick(help->okButton(), Qt::Key_Tab);
    QCOMPARE(help->focusWidget(), text);
    help->hide();
}

void InfoWindowsTest::opensModallyBesideTheMainWindow_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<QPoint>("mainCorner");
    QTest::addColumn<QPoint>("corner");

    QTest::newRow("About") << "About" << QPoint(100, 100) << QPoint(150, 140);
    QTest::newRow("Help") << "Help" << QPoint(100, 100) << QPoint(150, 140);
    // Nothing keeps it on the screen.
    QTest::newRow("About near the right edge") << "About" << QPoint(700, 500) << QPoint(750, 540);
}

void InfoWindowsTest::opensModallyBesideTheMainWindow()
{
    QFETCH(QString, which);
    QFETCH(QPoint, mainCorner);
    QFETCH(QPoint, corner);
    m_window->move(mainCorner);
    QCOMPARE(m_window->frameGeometry().topLeft(), mainCorner);

    for (int opening = 0; opening < 2; ++opening) {
        QPoint shownAt;
        bool modal = false;
        QWidget *focused = nullptr;
        QWidget *shown = nullptr;
        ModalScript onModal([&](QWidget *active) {
            shown = active;
            shownAt = active->frameGeometry().topLeft();
            modal = active->isModal();
            focused = QApplication::focusWidget();
            qobject_cast<InfoWindow *>(active)->okButton()->click();
        });
        open(which);
        QCOMPARE(shown, window(which));
        QCOMPARE(shownAt, corner);
        QVERIFY(modal);
        QCOMPARE(focused, window(which)->okButton());
        QVERIFY(!window(which)->isVisible());
    }
}

void InfoWindowsTest::keysThatClose_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("closes");

    for (const char *which : {"About", "Help"}) {
        const QString name = QLatin1String(which);
        QTest::addRow("%s Return", which) << name << int(Qt::Key_Return) << true;
        QTest::addRow("%s Enter", which) << name << int(Qt::Key_Enter) << true;
        QTest::addRow("%s Space", which) << name << int(Qt::Key_Space) << true;
        QTest::addRow("%s Escape", which) << name << int(Qt::Key_Escape) << false;
    }
}

void InfoWindowsTest::keysThatClose()
{
    QFETCH(QString, which);
    QFETCH(int, key);
    QFETCH(bool, closes);
    bool stillOpen = false;
    ModalScript onModal([&](QWidget *active) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        stillOpen = active->isVisible();
        if (stillOpen)
            qobject_cast<InfoWindow *>(active)->okButton()->click();
    });
    open(which);
    QCOMPARE(stillOpen, !closes);
    QVERIFY(!window(which)->isVisible());
}

void InfoWindowsTest::helpKeepsSelectionAndScrollBetweenOpenings()
{
    QPlainTextEdit *text = m_window->findChild<HelpWindow *>()->textArea();
    // The text fits its box in the design face; in a large face it scrolls.
    text->setFont(keyloft::app::windowFont(16));
    int scrolled = -1;
    {
        ModalScript onModal([&](QWidget *active) {
            QTextCursor cursor = text->textCursor();
            cursor.setPosition(int(text->toPlainText().indexOf(QStringLiteral("procedural"))));
            cursor.movePosition(QTextCursor::EndOfWord, QTextCursor::KeepAnchor);
            text->setTextCursor(cursor);
            text->ensureCursorVisible();
            scrolled = text->verticalScrollBar()->value();
            qobject_cast<InfoWindow *>(active)->okButton()->click();
        });
        open(QStringLiteral("Help"));
    }
    QVERIFY(scrolled > 0);

    QString selected;
    int scrolledAgain = -1;
    ModalScript onModal([&](QWidget *active) {
        selected = text->textCursor().selectedText();
        scrolledAgain = text->verticalScrollBar()->value();
        qobject_cast<InfoWindow *>(active)->okButton()->click();
    });
    open(QStringLiteral("Help"));
    QCOMPARE(selected, QStringLiteral("procedural"));
    QCOMPARE(scrolledAgain, scrolled);
}

void InfoWindowsTest::helpTextReadOnlyButSelectable()
{
    auto *help = m_window->findChild<HelpWindow *>();
    help->show();
    QPlainTextEdit *text = help->textArea();
    const QString before = text->toPlainText();
    text->setFocus();
    text->moveCursor(QTextCursor::Start);
    QTest::keyClicks(text, QStringLiteral("XY"));
    QTest::keyClick(text, Qt::Key_Delete);
    QCOMPARE(text->toPlainText(), before);

    QTest::keyClick(text, Qt::Key_End, Qt::ShiftModifier);
    QCOMPARE(text->textCursor().selectedText(), QStringLiteral("     Keyloft"));
    help->hide();
}

// Every help line on one display line and the whole text inside the box, measured by
// the widget's own font metrics and layout.
void InfoWindowsTest::helpTextFitsItsBox()
{
    auto *help = m_window->findChild<HelpWindow *>();
    help->show();
    QPlainTextEdit *text = help->textArea();
    QCOMPARE(text->document()->blockCount(), 25);
    const qreal room = text->viewport()->width() - 2 * text->document()->documentMargin();
    for (QTextBlock block = text->document()->begin(); block.isValid(); block = block.next()) {
        QVERIFY2(block.layout()->lineCount() == 1, qPrintable(block.text()));
        QVERIFY2(text->fontMetrics().horizontalAdvance(block.text().trimmed()) <= room,
                 qPrintable(block.text()));
    }
    QCOMPARE(text->verticalScrollBar()->maximum(), 0);
    QTextCursor end = text->textCursor();
    end.movePosition(QTextCursor::End);
    QVERIFY(text->cursorRect(end).bottom() < text->viewport()->height());
    QTextCursor start = text->textCursor();
    start.movePosition(QTextCursor::Start);
    QVERIFY(text->cursorRect(start).top() >= 0);
    help->hide();
}

void InfoWindowsTest::whatTheUserSees_data()
{
    QTest::addColumn<QString>("which");
    QTest::newRow("About") << "About";
    QTest::newRow("Help") << "Help";
}

// No caption cut off; the help text's last line, the credit, drawn inside its box.
void InfoWindowsTest::whatTheUserSees()
{
    QFETCH(QString, which);
    InfoWindow *info = window(which);
    info->show();
    QCOMPARE(clippedCaptions(info), QStringList());

    const QImage picture = info->grab().toImage();
    if (which == QLatin1String("Help")) {
        // Dark text pixels in the band of the last line, above the box's bottom edge.
        QPlainTextEdit *text = m_window->findChild<HelpWindow *>()->textArea();
        QTextCursor end = text->textCursor();
        end.movePosition(QTextCursor::End);
        const QRect lastLine =
            text->cursorRect(end).translated(text->viewport()->mapTo(info, QPoint(0, 0)));
        const QColor paper = text->palette().color(QPalette::Base);
        int inked = 0;
        for (int y = lastLine.top(); y <= lastLine.bottom(); ++y) {
            for (int x = text->geometry().left() + 4; x < text->geometry().right() - 4; ++x) {
                if (qGray(picture.pixel(x, y)) < qGray(paper.rgb()) - 100)
                    ++inked;
            }
        }
        QVERIFY2(inked > 20, qPrintable(QStringLiteral("%1 dark pixels").arg(inked)));
        QVERIFY(lastLine.bottom() < text->geometry().bottom());
    }

    const QString folder = qEnvironmentVariable("KEYLOFT_TEST_OUTPUT", QDir::tempPath());
    const QString path = folder + QStringLiteral("/keyloft-%1.png").arg(which.toLower());
    QVERIFY(picture.save(path));
    qInfo("%s window: %s", qPrintable(which), qPrintable(path));
    info->hide();
}

QTEST_MAIN(InfoWindowsTest)
#include "infowindows_test.moc"
