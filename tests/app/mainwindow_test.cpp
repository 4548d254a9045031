#include "app/mainwindow/desktopplacement.h"
#include "app/mainwindow/mainwindow.h"
#include "app/textarea/memoadapter.h"
#include "app/widgets/designfonts.h"
#include "app/widgets/errorbox.h"
#include "app/widgets/spinedit.h"
#include "app/widgets/trackbar.h"
#include "captions.h"
#include "keying/dotlength.h"
#include "keying/virtualclock.h"
#include "modalscript.h"
#include "shell/apptitle.h"
#include "shell/usererror.h"
#include "windowfixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <array>
#include <optional>
#include <stdexcept>

using keyloft::app::DesktopPlacement;
using keyloft::app::MainWindow;
using keyloft::app::MainWindowUi;
using keyloft::app::runGuarded;
using keyloft::app::SpinEdit;
using keyloft::app::TrackBar;
using keyloft::app::WindowHost;
using keyloft::keying::KeyingEvent;
using keyloft::keying::VirtualClock;
using Kind = KeyingEvent::Kind;

namespace keyloft::keying {
char *toString(const KeyingEvent &event)
{
    static constexpr std::array kinds{"Tone", "Silence", "SpeakerOff", "Events"};
    return qstrdup(QStringLiteral("%1@%2(%3 ms, %4 Hz)")
                       .arg(QLatin1String(kinds.at(std::size_t(event.kind))))
                       .arg(event.startMs)
                       .arg(event.durationMs)
                       .arg(event.freqHz)
                       .toUtf8()
                       .constData());
}
} // namespace keyloft::keying

class MainWindowTest : public QObject, protected WindowFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void windowSettings();
    void centredOnDesktop();
    void designGeometry_data();
    void designGeometry();
    void labels_data();
    void labels();
    void resizeFollowsAnchors();
    void minimumOuterSize();
    void minimumWindowSize_data();
    void minimumWindowSize();
    void captionsFitTheirControls();

    void firstFocusAndTabOrder();
    void tabOrderSkipsDisabledSendButtons();
    void enterOrSpaceAfterStartPerformsStop_data();
    void enterOrSpaceAfterStartPerformsStop();

    void menuItems_data();
    void menuItems();
    void menuTitles();
    void shortcutsInertWhileFileMenuDisabled_data();
    void shortcutsInertWhileFileMenuDisabled();
    void optionSwitchInvertsOnlyItsMark_data();
    void optionSwitchInvertsOnlyItsMark();
    void fontChooserCancelKeepsFont();
    void fontChooserOkSetsFaceSizeAndStyle();

    void trackBarSettings_data();
    void trackBarSettings();
    void speedTrackBarKeys_data();
    void speedTrackBarKeys();
    void speedTChangeOnlyOnDifferentPosition();
    void speedTipsFollowBothTrackBars();

    void controlsDriveTheKeying_data();
    void controlsDriveTheKeying();
    void changesBetweenElementsApplyAtOnce();
    void typedPitchUsedAsTypedUntilFocusLeaves();

    void runHostLampPanelAndFileMenu();
    void runHostTextKeepsModifiedFlag();
    void escapingErrorShownInErrorBox_data();
    void escapingErrorShownInErrorBox();
    void everyControlIsDescribed();
    void closingEndsTheProgram_data();
    void closingEndsTheProgram();

private:
    // The control that holds the focus widget (the tone field for its line edit).
    QString focusedControl() const;
    std::vector<KeyingEvent> sendAndRecord(char16_t ch);
};

void MainWindowTest::initTestCase()
{
    keyloft::app::installDesignFontFallbacks();
}

void MainWindowTest::init()
{
    QVERIFY(openWindow());
}

void MainWindowTest::cleanup()
{
    closeWindow();
}

QString MainWindowTest::focusedControl() const
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return QStringLiteral("(none)");
    if (qobject_cast<SpinEdit *>(focus->parentWidget()))
        return focus->parentWidget()->objectName();
    return focus->objectName();
}

std::vector<KeyingEvent> MainWindowTest::sendAndRecord(char16_t ch)
{
    m_clock->clear();
    window().session().sender().Send(ch);
    return m_clock->events();
}

// --- Window and layout ---

void MainWindowTest::windowSettings()
{
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Keyloft"));
    QCOMPARE(m_window->centralWidget()->size(), QSize(537, 366));
    QVERIFY(!m_window->isWindowModified());

    const QImage icon = m_window->windowIcon().pixmap(32, 32).toImage();
    QCOMPARE(icon.size(), QSize(32, 32));
    QVERIFY(qAlpha(icon.pixel(16, 16)) == 255);
    // Scalable: drawn at larger sizes, not only as the 32-pixel image.
    QCOMPARE(m_window->windowIcon().pixmap(128, 128).size(), QSize(128, 128));

    // Design faces are kept by name and drawn by fallbacks of the right kind.
    const QFont windowFont = child("client")->font();
    QCOMPARE(windowFont.family(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(windowFont.pointSize(), 8);
    QVERIFY(!QFontInfo(windowFont).fixedPitch());
    const QFont memoFont = window().values().textFont();
    QCOMPARE(memoFont.family(), QStringLiteral("Courier New"));
    QCOMPARE(memoFont.pointSize(), 9);
    QVERIFY(QFontInfo(memoFont).fixedPitch());

    auto *memo = child<QPlainTextEdit>(QStringLiteral("Memo"));
    QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QVERIFY(!memo->isReadOnly());

    // Design values before any settings are read.
    QCOMPARE(host().speedPosition(), 100);
    QCOMPARE(host().pitchHz(), 850);
    QCOMPARE(host().spacingFactor(), 1);
    QCOMPARE(busyLampColor(), QColor(255, 0, 0));
    QVERIFY(sendPanelEnabled());
    QVERIFY(fileMenuEnabled());
    QCOMPARE(host().text(), QString());
}

void MainWindowTest::centredOnDesktop()
{
    const QRect desktop = m_window->screen()->virtualGeometry();
    const QRect outer = m_window->frameGeometry();
    QCOMPARE(outer.left(), desktop.left() + (desktop.width() - outer.width()) / 2);
    QCOMPARE(outer.top(), desktop.top() + (desktop.height() - outer.height()) / 2);
}

void MainWindowTest::designGeometry_data()
{
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("geometry");

    QTest::newRow("Memo") << "client" << QRect(4, 4, 424, 241);
    QTest::newRow("Panel2") << "client" << QRect(432, 4, 101, 177);
    QTest::newRow("btnLetters") << "Panel2" << QRect(14, 16, 75, 25);
    QTest::newRow("btnNumbers") << "Panel2" << QRect(14, 56, 75, 25);
    QTest::newRow("btnMixed") << "Panel2" << QRect(14, 96, 75, 25);
    QTest::newRow("btnText") << "Panel2" << QRect(14, 136, 75, 25);
    QTest::newRow("Shape1") << "client" << QRect(465, 192, 33, 9);
    QTest::newRow("btnStop") << "client" << QRect(446, 212, 75, 25);
    QTest::newRow("Panel1") << "client" << QRect(4, 251, 529, 113);
    QTest::newRow("SpeedT") << "Panel1" << QRect(12, 9, 277, 25);
    QTest::newRow("spFreq") << "Panel1" << QRect(332, 13, 61, 22);
    QTest::newRow("btnClose") << "Panel1" << QRect(442, 72, 75, 25);
    QTest::newRow("tbDelay") << "Panel1" << QRect(12, 68, 277, 21);
}

void MainWindowTest::designGeometry()
{
    QFETCH(QString, parent);
    QFETCH(QRect, geometry);
    QWidget *control = child(QString::fromLatin1(QTest::currentDataTag()));
    QCOMPARE(control->parentWidget()->objectName(), parent);
    QCOMPARE(control->geometry(), geometry);
}

void MainWindowTest::labels_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<bool>("bold");

    QTest::newRow("Label1") << "6" << QPoint(20, 32) << false;
    QTest::newRow("Label2") << "8" << QPoint(96, 32) << false;
    QTest::newRow("Label3") << "12" << QPoint(168, 32) << false;
    QTest::newRow("Label4") << "20" << QPoint(236, 32) << false;
    QTest::newRow("Label6") << "Tone (Hz)" << QPoint(332, 46) << true;
    QTest::newRow("Label7") << "Cal" << QPoint(16, 92) << false;
    QTest::newRow("Label8") << "Delay" << QPoint(140, 92) << true;
    QTest::newRow("Label9") << "Max" << QPoint(268, 92) << false;
}

void MainWindowTest::labels()
{
    QFETCH(QString, text);
    QFETCH(QPoint, position);
    QFETCH(bool, bold);
    auto *label = child<QLabel>(QString::fromLatin1(QTest::currentDataTag()));
    QCOMPARE(label->parentWidget()->objectName(), QStringLiteral("Panel1"));
    QCOMPARE(label->text(), text);
    QCOMPARE(label->pos(), position);
    // Sized to its text: nothing cut off.
    QVERIFY(label->width() >= label->fontMetrics().horizontalAdvance(text));
    QCOMPARE(label->font().bold(), bold);
    QCOMPARE(label->font().family(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(label->focusPolicy(), Qt::NoFocus);
}

void MainWindowTest::resizeFollowsAnchors()
{
    // Label5 keeps its fixed box, unless its text is wider: then about the same centre.
    auto *legend = child<QLabel>(QStringLiteral("Label5"));
    QCOMPARE(legend->text(), QStringLiteral("Words per minute (approx)"));
    QVERIFY(legend->font().bold());
    QCOMPARE(legend->y(), 46);
    QCOMPARE(legend->height(), 13);
    QVERIFY(legend->width() >= 153);
    QVERIFY(qAbs(2 * legend->x() + legend->width() - (2 * 76 + 153)) <= 1);
    QVERIFY(legend->width() >= legend->fontMetrics().horizontalAdvance(legend->text()));

    m_window->resize(m_window->size() + QSize(100, 100));
    QCOMPARE(m_window->centralWidget()->size(), QSize(637, 466));
    QCOMPARE(child(QStringLiteral("Memo"))->geometry(), QRect(4, 4, 524, 341));
    QCOMPARE(child(QStringLiteral("Panel2"))->geometry(), QRect(532, 4, 101, 177));
    QCOMPARE(child(QStringLiteral("btnText"))->geometry(), QRect(14, 136, 75, 25));
    QCOMPARE(child(QStringLiteral("Shape1"))->geometry(), QRect(565, 192, 33, 9));
    QCOMPARE(child(QStringLiteral("btnStop"))->geometry(), QRect(546, 312, 75, 25));
    QCOMPARE(child(QStringLiteral("Panel1"))->geometry(), QRect(4, 351, 629, 113));
    QCOMPARE(child(QStringLiteral("btnClose"))->geometry(), QRect(542, 72, 75, 25));
    QCOMPARE(child(QStringLiteral("SpeedT"))->geometry(), QRect(12, 9, 277, 25));
    QCOMPARE(child(QStringLiteral("spFreq"))->geometry(), QRect(332, 13, 61, 22));
    QCOMPARE(child(QStringLiteral("Label9"))->pos(), QPoint(268, 92));
}

void MainWindowTest::minimumOuterSize()
{
    // The least outer size holds whatever frame the platform draws, yet never above
    // the design size (this platform's frame is thinner than a title bar).
    m_window->resize(100, 100);
    const QSize frame = m_window->frameGeometry().size() - m_window->size();
    const int designHeight = 366 + m_window->menuBar()->height() + frame.height();
    QCOMPARE(m_window->frameGeometry().size(), QSize(430, qMin(416, designHeight)));
    // Shrinking moves the bottom and right controls with their edges.
    const int dy = m_window->centralWidget()->height() - 366;
    const int dx = m_window->centralWidget()->width() - 537;
    QCOMPARE(child(QStringLiteral("Panel1"))->geometry(), QRect(4, 251 + dy, 529 + dx, 113));
    QCOMPARE(child(QStringLiteral("Memo"))->size(), QSize(424 + dx, 241 + dy));
    QCOMPARE(child(QStringLiteral("btnStop"))->pos(), QPoint(446 + dx, 212 + dy));
}

void MainWindowTest::minimumWindowSize_data()
{
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<QSize>("minimum");
    // Design window: 537 wide, 366 + a 20-pixel menu bar high.
    QTest::newRow("frame with title bar") << QSize(8, 30) << QSize(422, 386);
    // Openbox's frame: borders of 1, a title bar of 20 and a handle of 5 pixels. The
    // least outer size is kept, though it is higher than the design window.
    QTest::newRow("openbox frame") << QSize(2, 26) << QSize(428, 390);
    QTest::newRow("title bar without borders") << QSize(0, 20) << QSize(430, 396);
    // Without a title bar the design size bounds the least size.
    QTest::newRow("thin frame") << QSize(2, 2) << QSize(428, 386);
    QTest::newRow("no frame") << QSize(0, 0) << QSize(430, 386);
    QTest::newRow("frame wider than the least size") << QSize(500, 500) << QSize(0, 0);
}

void MainWindowTest::minimumWindowSize()
{
    QFETCH(QSize, frame);
    QFETCH(QSize, minimum);
    QCOMPARE(DesktopPlacement::minimumWindowSize(frame, MainWindowUi::kMinimumOuterSize,
                                                 QSize(537, 386)),
             minimum);
}

void MainWindowTest::captionsFitTheirControls()
{
    // No label or button caption is cut off, in the design size and the least size.
    QCOMPARE(clippedCaptions(m_window.get()), QStringList());
    m_window->resize(100, 100);
    QCOMPARE(clippedCaptions(m_window.get()), QStringList());

    // The picture, for a person to look at.
    m_window->resize(537, 366 + m_window->menuBar()->height());
    host().appendText(QStringLiteral("PARIS CQ DE KEYLOFT"));
    const QString folder = qEnvironmentVariable("KEYLOFT_TEST_OUTPUT", QDir::tempPath());
    const QString path = folder + QStringLiteral("/keyloft-mainwindow.png");
    QVERIFY(m_window->grab().save(path));
    qInfo("main window: %s", qPrintable(path));
}

// --- Focus and keys ---

void MainWindowTest::firstFocusAndTabOrder()
{
    QCOMPARE(focusedControl(), QStringLiteral("btnStop"));
    const QStringList round = {"SpeedT",     "spFreq",     "btnClose", "tbDelay", "Memo",
                               "btnLetters", "btnNumbers", "btnMixed", "btnText", "btnStop"};
    for (const QString &expected : round) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(focusedControl(), expected);
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(focusedControl(), QStringLiteral("btnText"));
}

void MainWindowTest::tabOrderSkipsDisabledSendButtons()
{
    host().setSendPanelEnabled(false);
    const QStringList round = {"SpeedT", "spFreq", "btnClose", "tbDelay", "Memo", "btnStop"};
    for (const QString &expected : round) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(focusedControl(), expected);
    }
}

void MainWindowTest::enterOrSpaceAfterStartPerformsStop_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
    QTest::newRow("Space") << int(Qt::Key_Space);
}

void MainWindowTest::enterOrSpaceAfterStartPerformsStop()
{
    QFETCH(int, key);
    // As left by a run: everything the Stop action puts back.
    host().setBusyLamp(true);
    host().setFileMenuEnabled(false);
    QCOMPARE(focusedControl(), QStringLiteral("btnStop"));

    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));

    QCOMPARE(host().text(), QStringLiteral(" "));
    QVERIFY(!memoAdapter().isModified());
    QCOMPARE(busyLampColor(), QColor(255, 0, 0));
    QVERIFY(fileMenuEnabled());
    QVERIFY(sendPanelEnabled());
    // Speaker off, then the one round of event processing of the Stop action.
    QCOMPARE(m_clock->events().size(), size_t(2));
    QCOMPARE(m_clock->events().at(0).kind, Kind::SpeakerOff);
    QCOMPARE(m_clock->events().at(1).kind, Kind::Events);
}

// --- Menus ---

void MainWindowTest::menuItems_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QKeySequence>("shortcut");
    QTest::addColumn<bool>("checkable");
    QTest::addColumn<bool>("checked");

    const QKeySequence none;
    QTest::newRow("New1") << "File1" << 0 << "&New" << QKeySequence(QStringLiteral("Ctrl+N"))
                          << false << false;
    QTest::newRow("Open1") << "File1" << 1 << "&Open..." << QKeySequence(QStringLiteral("Ctrl+O"))
                           << false << false;
    QTest::newRow("SaveAs1") << "File1" << 2 << "Save &As..." << none << false << false;
    QTest::newRow("N1") << "File1" << 3 << "" << none << false << false;
    QTest::newRow("Exit1") << "File1" << 4 << "E&xit" << none << false << false;
    // Automatic access keys: the first letter no other item of the menu uses.
    QTest::newRow("mnuLowerCase") << "Options1" << 0 << "&Lower Case" << none << true << true;
    QTest::newRow("mnuPunct") << "Options1" << 1 << "&Punctuation" << none << true << false;
    QTest::newRow("mnuScan") << "Options1" << 2 << "&Accented Chars" << none << true << false;
    QTest::newRow("N2") << "Options1" << 3 << "" << none << false << false;
    QTest::newRow("mnuFont") << "Options1" << 4 << "&Font..." << none << false << false;
    QTest::newRow("mnuHelp1") << "Help1" << 0 << "&Help" << none << false << false;
    QTest::newRow("N3") << "Help1" << 1 << "" << none << false << false;
    QTest::newRow("About1") << "Help1" << 2 << "&About..." << none << false << false;
}

void MainWindowTest::menuItems()
{
    QFETCH(QString, menu);
    QFETCH(int, index);
    QFETCH(QString, caption);
    QFETCH(QKeySequence, shortcut);
    QFETCH(bool, checkable);
    QFETCH(bool, checked);

    const QList<QAction *> actions = child<QMenu>(menu)->actions();
    QVERIFY(index < actions.size());
    QAction *action = actions.at(index);
    QCOMPARE(action->objectName(), QString::fromLatin1(QTest::currentDataTag()));
    QCOMPARE(action->isSeparator(), caption.isEmpty());
    if (!caption.isEmpty())
        QCOMPARE(action->text(), caption);
    QCOMPARE(action->shortcut(), shortcut);
    QCOMPARE(action->isCheckable(), checkable);
    QCOMPARE(action->isChecked(), checked);
}

void MainWindowTest::menuTitles()
{
    QStringList titles;
    for (const QAction *action : m_window->menuBar()->actions())
        titles.append(action->text());
    // The window's own menus keep their titles and order; the Practice menu stands
    // between them and Help.
    QCOMPARE(titles, QStringList({"&File", "&Options", "&Practice", "&Help"}));
}

void MainWindowTest::shortcutsInertWhileFileMenuDisabled_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("key");
    QTest::newRow("Ctrl+N") << "New1" << int(Qt::Key_N);
    QTest::newRow("Ctrl+O") << "Open1" << int(Qt::Key_O);
}

void MainWindowTest::shortcutsInertWhileFileMenuDisabled()
{
    QFETCH(QString, action);
    QFETCH(int, key);
    QSignalSpy triggered(child<QAction>(action), &QAction::triggered);
    const auto press = [this, key, action](bool enabled) {
        // Open shows its file chooser: cancel it. The offscreen platform does not give
        // the window back its activation by itself.
        const bool chooser = enabled && action == QLatin1String("Open1");
        std::optional<ModalScript> closeChooser;
        if (chooser)
            closeChooser.emplace([](QWidget *modal) { modal->close(); });
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::ControlModifier);
        if (chooser) {
            m_window->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        }
    };

    press(true);
    QCOMPARE(triggered.size(), 1);

    host().setFileMenuEnabled(false);
    QVERIFY(!fileMenuEnabled());
    QVERIFY(!child<QMenu>(QStringLiteral("File1"))->menuAction()->isEnabled());
    press(false);
    child<QAction>(action)->trigger();
    QCOMPARE(triggered.size(), 1);

    host().setFileMenuEnabled(true);
    press(true);
    QCOMPARE(triggered.size(), 2);
}

void MainWindowTest::optionSwitchInvertsOnlyItsMark_data()
{
    QTest::addColumn<QString>("option");
    QTest::newRow("Lower Case") << "mnuLowerCase";
    QTest::newRow("Punctuation") << "mnuPunct";
    QTest::newRow("Accented Chars") << "mnuScan";
}

void MainWindowTest::optionSwitchInvertsOnlyItsMark()
{
    QFETCH(QString, option);
    host().appendText(QStringLiteral("ABC"));
    const auto marks = [this] {
        return QList<bool>{host().lowerCaseChecked(), host().punctuationChecked(),
                           host().accentedChecked()};
    };
    const QList<bool> before = marks();
    const auto which = QStringList({"mnuLowerCase", "mnuPunct", "mnuScan"}).indexOf(option);

    // Clicked in the open menu, as the user does.
    auto *menu = child<QMenu>(QStringLiteral("Options1"));
    auto *item = child<QAction>(option);
    const auto click = [menu, item] {
        menu->popup(QPoint(0, 0));
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
        QTRY_VERIFY(!menu->isVisible());
    };

    click();
    QList<bool> once = before;
    once[which] = !once[which];
    QCOMPARE(marks(), once);
    click();
    QCOMPARE(marks(), before);
    QCOMPARE(host().text(), QStringLiteral("ABC"));
    QCOMPARE(m_clock->events().size(), size_t(0));
}

void MainWindowTest::fontChooserCancelKeepsFont()
{
    const QFont before = window().values().textFont();
    bool effectsShown = true;
    ModalScript onModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<QFontDialog *>(modal);
        QVERIFY(dialog);
        effectsShown = false;
        for (const QCheckBox *effect : dialog->findChildren<QCheckBox *>())
            effectsShown = effectsShown || effect->isVisible();
        // The sample box shows its sample in the offered font, uncut.
        auto *sample = dialog->findChild<QLineEdit *>(QStringLiteral("qt_fontDialog_sampleEdit"));
        QVERIFY(sample);
        QVERIFY(sample->isVisible());
        QVERIFY(!sample->text().isEmpty());
        QVERIFY2(
            sample->contentsRect().height() >= QFontMetrics(sample->font()).height(),
            qPrintable(QStringLiteral("sample %1 px high").arg(sample->contentsRect().height())));
        dialog->setCurrentFont(QFont(QStringLiteral("Liberation Serif"), 20));
        dialog->reject();
    });
    child<QAction>(QStringLiteral("mnuFont"))->trigger();
    QVERIFY(!effectsShown);
    QCOMPARE(window().values().textFont(), before);
}

void MainWindowTest::fontChooserOkSetsFaceSizeAndStyle()
{
    setTextFont(QStringLiteral("Liberation Mono"), 11);
    QFont offered;
    ModalScript onModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<QFontDialog *>(modal);
        QVERIFY(dialog);
        offered = dialog->currentFont();
        QFont chosen(QStringLiteral("Liberation Serif"), 14, QFont::Bold, true);
        chosen.setUnderline(true);
        dialog->setCurrentFont(chosen);
        dialog->accept();
    });
    child<QAction>(QStringLiteral("mnuFont"))->trigger();

    // The chooser starts from the text area's font.
    QCOMPARE(offered.family(), QStringLiteral("Liberation Mono"));
    QCOMPARE(offered.pointSize(), 11);
    const QFont font = window().values().textFont();
    QCOMPARE(font.family(), QStringLiteral("Liberation Serif"));
    QCOMPARE(font.pointSize(), 14);
    QVERIFY(font.bold());
    QVERIFY(font.italic());
    QVERIFY(!font.underline());
    QCOMPARE(child(QStringLiteral("Memo"))->font(), font);
}

// --- Track bars and tone field ---

void MainWindowTest::trackBarSettings_data()
{
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("frequency");
    QTest::addColumn<int>("lineSize");
    QTest::addColumn<int>("pageSize");
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selEnd");

    QTest::newRow("SpeedT") << 30 << 150 << 100 << 2 << 10 << 2 << 100 << 99;
    QTest::newRow("tbDelay") << 1 << 10 << 1 << 1 << 1 << 2 << 0 << 1;
}

void MainWindowTest::trackBarSettings()
{
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(int, position);
    QFETCH(int, frequency);
    QFETCH(int, lineSize);
    QFETCH(int, pageSize);
    QFETCH(int, selStart);
    QFETCH(int, selEnd);
    auto *bar = child<TrackBar>(QString::fromLatin1(QTest::currentDataTag()));
    QCOMPARE(bar->orientation(), Qt::Horizontal);
    QCOMPARE(bar->minimum(), minimum);
    QCOMPARE(bar->maximum(), maximum);
    QCOMPARE(bar->value(), position);
    QCOMPARE(bar->tickPosition(), QSlider::TicksBelow);
    QCOMPARE(bar->frequency(), frequency);
    QCOMPARE(bar->lineSize(), lineSize);
    QCOMPARE(bar->pageSize(), pageSize);
    QCOMPARE(bar->thumbLength(), 15);
    QCOMPARE(bar->selStart(), selStart);
    QCOMPARE(bar->selEnd(), selEnd);
}

void MainWindowTest::speedTrackBarKeys_data()
{
    QTest::addColumn<QString>("bar");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("position");

    QTest::newRow("speed Right") << "SpeedT" << 100 << int(Qt::Key_Right) << 110;
    QTest::newRow("speed Left") << "SpeedT" << 100 << int(Qt::Key_Left) << 90;
    QTest::newRow("speed Page Up") << "SpeedT" << 100 << int(Qt::Key_PageUp) << 102;
    QTest::newRow("speed Page Down") << "SpeedT" << 100 << int(Qt::Key_PageDown) << 98;
    QTest::newRow("speed Right at the top") << "SpeedT" << 145 << int(Qt::Key_Right) << 150;
    QTest::newRow("speed Home") << "SpeedT" << 100 << int(Qt::Key_Home) << 30;
    QTest::newRow("spacing Right") << "tbDelay" << 1 << int(Qt::Key_Right) << 2;
    QTest::newRow("spacing Page Up") << "tbDelay" << 1 << int(Qt::Key_PageUp) << 3;
    QTest::newRow("spacing Left at the bottom") << "tbDelay" << 1 << int(Qt::Key_Left) << 1;
}

void MainWindowTest::speedTrackBarKeys()
{
    QFETCH(QString, bar);
    QFETCH(int, start);
    QFETCH(int, key);
    QFETCH(int, position);
    auto *trackBar = child<TrackBar>(bar);
    trackBar->setValue(start);
    trackBar->setFocus();
    QTest::keyClick(trackBar, Qt::Key(key));
    QCOMPARE(trackBar->value(), position);
}

void MainWindowTest::speedTChangeOnlyOnDifferentPosition()
{
    auto &sender = window().session().sender();
    QCOMPARE(sender.DotLength(), 0);
    window().values().setSpeedPosition(100); // the current position: no change event
    QCOMPARE(sender.DotLength(), 0);
    window().values().setSpeedPosition(120);
    QCOMPARE(sender.DotLength(), 190 - 120);

    // A move by the user fires it too.
    auto *speed = child<TrackBar>(QStringLiteral("SpeedT"));
    speed->setFocus();
    QTest::keyClick(speed, Qt::Key_Right);
    QCOMPARE(host().speedPosition(), 130);
    QCOMPARE(sender.DotLength(), 190 - 130);
}

void MainWindowTest::speedTipsFollowBothTrackBars()
{
    auto *speed = child<TrackBar>(QStringLiteral("SpeedT"));
    auto *spacing = child<TrackBar>(QStringLiteral("tbDelay"));
    const QString atDefault =
        QStringLiteral("Dot 75 ms: 16.0 wpm by PARIS, 14.3 wpm as sent at spacing 1");
    QCOMPARE(speed->toolTip(), atDefault);
    QCOMPARE(spacing->toolTip(), atDefault);

    window().values().setSpeedPosition(150);
    window().values().setSpacingFactor(10);
    const QString changed =
        QStringLiteral("Dot 25 ms: 48.0 wpm by PARIS, 10.2 wpm as sent at spacing 10");
    QCOMPARE(speed->toolTip(), changed);
    QCOMPARE(spacing->toolTip(), changed);
}

// --- Keying ---

void MainWindowTest::controlsDriveTheKeying_data()
{
    QTest::addColumn<int>("speed");
    QTest::addColumn<int>("pitch");
    QTest::addColumn<int>("spacing");

    QTest::newRow("defaults") << 100 << 750 << 1;
    QTest::newRow("fastest, highest, widest") << 150 << 2000 << 10;
    QTest::newRow("slowest, lowest") << 30 << 100 << 3;
}

void MainWindowTest::controlsDriveTheKeying()
{
    QFETCH(int, speed);
    QFETCH(int, pitch);
    QFETCH(int, spacing);
    window().values().setSpeedPosition(speed);
    window().values().setPitch(pitch);
    window().values().setSpacingFactor(spacing);

    const int dot = keyloft::keying::dotLengthAtSend(speed);
    // Start times, in dot units; durations are whole dots too.
    const auto at = [dot](std::int64_t units) { return units * dot; };
    const std::vector<KeyingEvent> expected = {
        {Kind::Tone, 0, dot, pitch},
        {Kind::SpeakerOff, at(1), 0, 0},
        {Kind::Silence, at(1), dot, 0},
        {Kind::Events, at(2), 0, 0},
        {Kind::Tone, at(2), 3 * dot, pitch},
        {Kind::SpeakerOff, at(5), 0, 0},
        {Kind::Silence, at(5), dot, 0},
        {Kind::Events, at(6), 0, 0},
        {Kind::Silence, at(6), 3 * dot * spacing, 0},
        {Kind::Events, at(6 + 3 * spacing), 0, 0},
        {Kind::Events, at(6 + 3 * spacing), 0, 0},
    };
    window().session().sender().setGapsEnabled(true);
    const std::vector<KeyingEvent> events = sendAndRecord(u'A');
    QCOMPARE(events.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        QCOMPARE(events.at(i), expected.at(i));
}

void MainWindowTest::changesBetweenElementsApplyAtOnce()
{
    window().values().setPitch(750);
    window().session().sender().setGapsEnabled(true);
    auto *speed = child<TrackBar>(QStringLiteral("SpeedT"));
    auto *tone = child<SpinEdit>(QStringLiteral("spFreq"));
    // The user acts while the first element's events are processed: keys queued for
    // the speed bar and the tone field are dispatched there.
    bool posted = false;
    m_clock->onEvent = [&](const KeyingEvent &event) {
        if (event.kind != Kind::Events || posted)
            return;
        posted = true;
        speed->setFocus();
        QCoreApplication::postEvent(speed,
                                    new QKeyEvent(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier));
        tone->setValue(1000);
    };
    const std::vector<KeyingEvent> events = sendAndRecord(u'A');
    m_clock->onEvent = nullptr;

    // A's dash and letter gap take the changed speed (190 - 110), the next character
    // the sender's own 175 - 110.
    QVERIFY(events.size() > 8);
    QCOMPARE(events.at(0), (KeyingEvent{Kind::Tone, 0, 75, 750}));
    QCOMPARE(events.at(4), (KeyingEvent{Kind::Tone, 150, 3 * 80, 1000}));
    QCOMPARE(events.at(8).durationMs, 3 * 80);
    const KeyingEvent next = sendAndRecord(u'E').front();
    QCOMPARE(next.durationMs, 65);
    QCOMPARE(next.freqHz, 1000);
}

void MainWindowTest::typedPitchUsedAsTypedUntilFocusLeaves()
{
    auto *tone = child<SpinEdit>(QStringLiteral("spFreq"));
    tone->setFocus();
    tone->lineEdit()->selectAll();
    QTest::keyClicks(tone->lineEdit(), QStringLiteral("5000"));
    QCOMPARE(sendAndRecord(u'E').front().freqHz, 5000);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(tone->text(), QStringLiteral("2000"));
    QCOMPARE(sendAndRecord(u'E').front().freqHz, 2000);

    tone->setFocus();
    tone->lineEdit()->selectAll();
    QTest::keyClick(tone->lineEdit(), Qt::Key_Backspace);
    QCOMPARE(tone->text(), QString());
    QCOMPARE(sendAndRecord(u'E').front().freqHz, 100);
}

// --- What the runs use ---

void MainWindowTest::runHostLampPanelAndFileMenu()
{
    auto *lamp = child(QStringLiteral("Shape1"));
    host().setBusyLamp(true);
    QCOMPARE(busyLampColor(), QColor(0, 255, 0));
    QImage image = lamp->grab().toImage();
    QCOMPARE(image.pixelColor(0, 0), QColor(Qt::black));
    QCOMPARE(image.pixelColor(32, 8), QColor(Qt::black));
    QCOMPARE(image.pixelColor(16, 4), QColor(0, 255, 0));
    host().setBusyLamp(false);
    image = lamp->grab().toImage();
    QCOMPARE(image.pixelColor(16, 4), QColor(255, 0, 0));
    QCOMPARE(image.pixelColor(1, 1), QColor(255, 0, 0));

    host().setSendPanelEnabled(false);
    for (const char *name : {"btnLetters", "btnNumbers", "btnMixed", "btnText"})
        QVERIFY(!child(QLatin1String(name))->isEnabled());
    QVERIFY(child(QStringLiteral("btnStop"))->isEnabled());
    host().setSendPanelEnabled(true);
    QVERIFY(child(QStringLiteral("btnText"))->isEnabled());

    host().setFileMenuEnabled(false);
    for (const QAction *action : child<QMenu>(QStringLiteral("File1"))->actions())
        QVERIFY(!action->isEnabled());
    QVERIFY(child<QMenu>(QStringLiteral("Options1"))->menuAction()->isEnabled());
    host().setFileMenuEnabled(true);
    for (const QAction *action : child<QMenu>(QStringLiteral("File1"))->actions())
        QVERIFY(action->isEnabled());
}

void MainWindowTest::runHostTextKeepsModifiedFlag()
{
    memoAdapter().setText(QStringLiteral("CQ\r\nDE"));
    host().appendText(QStringLiteral("ABCDE "));
    QCOMPARE(host().text(), QStringLiteral("CQ\r\nDEABCDE "));
    QVERIFY(!memoAdapter().isModified());

    // The user types: the flag is set, and program appends leave it set.
    auto *memo = child<QPlainTextEdit>(QStringLiteral("Memo"));
    memo->setFocus();
    memo->moveCursor(QTextCursor::End);
    QTest::keyClick(memo, Qt::Key_X);
    QVERIFY(memoAdapter().isModified());
    host().appendText(QStringLiteral(" "));
    QVERIFY(memoAdapter().isModified());

    host().setSelStart(4);
    host().setSelLength(2);
    QCOMPARE(host().selStart(), 4);
    QCOMPARE(memo->textCursor().selectedText(), QStringLiteral("DE"));
    host().focusTextArea();
    QCOMPARE(QApplication::focusWidget(), memo);
}

void MainWindowTest::escapingErrorShownInErrorBox_data()
{
    QTest::addColumn<QString>("thrown");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter last") << "user"
                                 << "Cannot open file"
                                 << "Cannot open file.";
    QTest::newRow("full stop last") << "user"
                                    << "Disk full."
                                    << "Disk full.";
    QTest::newRow("bracket last") << "user"
                                  << "Lost (device)"
                                  << "Lost (device)";
    // The message reaches the box as it was written, whatever the locale's encoding.
    QTest::newRow("user error, not ASCII") << "user"
                                           << "Cannot open file Übung ½ ✓.txt"
                                           << "Cannot open file Übung ½ ✓.txt.";
    QTest::newRow("standard exception") << "standard"
                                        << "Lost (device)"
                                        << "Lost (device)";
    QTest::newRow("not a standard exception") << "other"
                                              << ""
                                              << "An unknown error occurred.";
}

void MainWindowTest::escapingErrorShownInErrorBox()
{
    QFETCH(QString, thrown);
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    ModalScript onModal([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        QVERIFY(box);
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        box->accept();
    });
    bool carriedOn = false;
    runGuarded(m_window.get(), [&] {
        if (thrown == QLatin1String("user"))
            throw keyloft::shell::UserError(message);
        if (thrown == QLatin1String("standard"))
            throw std::runtime_error(message.toStdString());
        throw 42;
    });
    carriedOn = true;

    QVERIFY(carriedOn);
    QCOMPARE(title, keyloft::shell::applicationTitle(QCoreApplication::applicationFilePath()));
    QCOMPARE(title, QStringLiteral("mainwindow_test"));
    QCOMPARE(text, shown);
    QCOMPARE(icon, QMessageBox::Critical);
    // The window works on.
    QTest::mouseClick(child(QStringLiteral("btnStop")), Qt::LeftButton);
    QCOMPARE(host().text(), QStringLiteral(" "));
}

void MainWindowTest::everyControlIsDescribed()
{
    const QStringList controls = {
        "Memo",   "Panel2", "btnLetters", "btnNumbers", "btnMixed", "btnText", "Shape1", "btnStop",
        "Panel1", "SpeedT", "spFreq",     "btnClose",   "tbDelay",  "Label1",  "Label2", "Label3",
        "Label4", "Label5", "Label6",     "Label7",     "Label8",   "Label9"};
    for (const QString &name : controls) {
        const QWidget *control = child(name);
        QVERIFY2(!control->accessibleName().isEmpty(), qPrintable(name));
        QVERIFY2(!control->accessibleDescription().isEmpty(), qPrintable(name));
    }
    QVERIFY(!child<SpinEdit>(QStringLiteral("spFreq"))->lineEdit()->accessibleName().isEmpty());
}

void MainWindowTest::closingEndsTheProgram_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("speakerOff");
    QTest::newRow("Close button") << "btnClose" << true;
    QTest::newRow("File > Exit") << "Exit1" << true;
    QTest::newRow("title bar") << "" << false;
}

void MainWindowTest::closingEndsTheProgram()
{
    QFETCH(QString, way);
    QFETCH(bool, speakerOff);
    QTimer::singleShot(0, m_window.get(), [this, way] {
        if (way == QLatin1String("btnClose"))
            QTest::mouseClick(child(way), Qt::LeftButton);
        else if (way == QLatin1String("Exit1"))
            child<QAction>(way)->trigger();
        else
            m_window->close();
    });
    // The hidden About and Help windows do not keep the program alive.
    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(!m_window->isVisible());
    const std::vector<KeyingEvent> silenced = {{Kind::SpeakerOff, 0, 0, 0}};
    QCOMPARE(m_clock->events(), speakerOff ? silenced : std::vector<KeyingEvent>());
}

QTEST_MAIN(MainWindowTest)
#include "mainwindow_test.moc"
