#include "app/checkcopy/checkcopywindow.h"
#include "app/practicemenu/practicetools.h"
#include "app/widgets/designfonts.h"
#include "countingvoice.h"
#include "filesizelimit.h"
#include "modalscript.h"
#include "shell/historyfile.h"
#include "testfiles.h"
#include "windowfixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QKeySequence>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using keyloft::app::CheckCopyWindow;
using keyloft::keying::KeyingEvent;
using keyloft::practice::RunRecord;
using keyloft::shell::HistoryRecord;

// Check Copy on the real main window: what it stores, when it can check, and how it
// is worked.
class CheckCopyTest : public QObject, protected WindowFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { keyloft::app::installDesignFontFallbacks(); }
    void init() { QVERIFY(openWindow()); }
    void cleanup() { closeWindow(); }

    void emptyCheck_storesNothing_laterCheckReplaces();
    void failedStore_nextCheckStores();
    void checkWaitsForTheRunUnderWay_data();
    void checkWaitsForTheRunUnderWay();
    void practiceShortcuts_workWhereverTheFocusIs_data();
    void practiceShortcuts_workWhereverTheFocusIs();
    void checkLoop_withKeysOnly();
    void copyBox_saysItIsTheOnePlace();
    void windowPlaces_keptInTheirOwnFile();
    void voice_saysEachScore();

private:
    void sendText(const QString &text)
    {
        memoAdapter().setText(text);
        memoAdapter().setSelStart(0);
        QTest::mouseClick(child<QPushButton>(QStringLiteral("btnText")), Qt::LeftButton);
    }
    CheckCopyWindow *openCheckCopy()
    {
        child<QAction>(QStringLiteral("mnuCheckCopy"))->trigger();
        return m_window->findChild<CheckCopyWindow *>();
    }
    // Types copy into the window's copy box in place of what it held, and checks it.
    static void checkWith(CheckCopyWindow *check, const QString &copy)
    {
        check->findChild<QPlainTextEdit *>(QStringLiteral("copyEdit"))->setPlainText(copy);
        QTest::mouseClick(check->findChild<QPushButton *>(QStringLiteral("btnCheck")),
                          Qt::LeftButton);
    }
    static QString percentShown(CheckCopyWindow *check)
    {
        return check->findChild<QLabel *>(QStringLiteral("percentLabel"))->text();
    }
    static QPushButton *checkButton(CheckCopyWindow *check)
    {
        return check->findChild<QPushButton *>(QStringLiteral("btnCheck"));
    }
    // A key pressed as the keyboard sends it: to the widget with the focus.
    static void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus);
        QTest::keyClick(focus, Qt::Key(key), modifiers);
    }
    static QString focusName()
    {
        const QWidget *focus = QApplication::focusWidget();
        return focus ? focus->objectName() : QString();
    }
    QList<std::pair<int, int>> storedCounts() const
    {
        QList<std::pair<int, int>> counts;
        for (const HistoryRecord &record :
             keyloft::shell::loadHistory(m_window->practiceTools().historyPath()).records)
            counts.append({record.sent, record.correct});
        return counts;
    }
};

// Check pressed before the copy was typed stores nothing; the real copy checked after
// it is what the history keeps, and a correction takes its place.
void CheckCopyTest::emptyCheck_storesNothing_laterCheckReplaces()
{
    sendText(QStringLiteral("PARIS TEST"));
    CheckCopyWindow *check = openCheckCopy();
    checkWith(check, QString());
    QVERIFY2(percentShown(check).contains(QStringLiteral("Nothing to check")),
             qPrintable(percentShown(check)));
    QVERIFY(!QFile::exists(m_window->practiceTools().historyPath()));

    checkWith(check, QStringLiteral("PARIS TEDT"));
    QVERIFY2(percentShown(check).contains(QStringLiteral("88.9 %")),
             qPrintable(percentShown(check)));
    QCOMPARE(storedCounts(), (QList<std::pair<int, int>>{{9, 8}}));
    checkWith(check, QStringLiteral("PARIS TEST"));
    QCOMPARE(storedCounts(), (QList<std::pair<int, int>>{{9, 9}}));

    // The next run has a record of its own.
    sendText(QStringLiteral("CQ"));
    checkWith(check, QStringLiteral("CQ"));
    QCOMPARE(storedCounts(), (QList<std::pair<int, int>>{{9, 9}, {2, 2}}));
}

// The disk is full at the first check: the error box says so, and the check after the
// disk has room again stores the run. The file size limit stands in for the full disk.
void CheckCopyTest::failedStore_nextCheckStores()
{
    sendText(QStringLiteral("PARIS"));
    CheckCopyWindow *check = openCheckCopy();
    {
        const FileSizeLimit full(10);
        QVERIFY(full.isSet());
        ModalScript script({QStringLiteral("ok")});
        checkWith(check, QStringLiteral("PARIS"));
        QCOMPARE(script.seen().size(), 1);
        QVERIFY2(script.seen().constFirst().startsWith(
                     QStringLiteral("Error: Cannot write history file")),
                 qPrintable(script.seen().constFirst()));
    }
    QCOMPARE(storedCounts(), (QList<std::pair<int, int>>{}));

    checkWith(check, QStringLiteral("PARIS"));
    QCOMPARE(storedCounts(), (QList<std::pair<int, int>>{{5, 5}}));
}

// A run started after one left unchecked: while it sounds, Check waits and the window
// says why, whether it was open before the run or opened during it; once the run
// ends, Check scores the copy against it.
void CheckCopyTest::checkWaitsForTheRunUnderWay_data()
{
    QTest::addColumn<bool>("openDuring");
    QTest::newRow("open before the run") << false;
    QTest::newRow("opened while it sounds") << true;
}

void CheckCopyTest::checkWaitsForTheRunUnderWay()
{
    QFETCH(bool, openDuring);
    sendText(QStringLiteral("MIXED"));
    CheckCopyWindow *check = openDuring ? nullptr : openCheckCopy();
    bool enabledDuring = true;
    QString labelDuring;
    const qsizetype before = host().text().size();
    bool stopped = false;
    m_clock->onEvent = [&](const KeyingEvent &event) {
        if (event.kind != KeyingEvent::Kind::Events || stopped || host().textLength() < before + 3)
            return;
        stopped = true;
        if (!check)
            check = openCheckCopy();
        enabledDuring = checkButton(check)->isEnabled();
        labelDuring = check->findChild<QLabel *>(QStringLiteral("runLabel"))->text();
        checkWith(check, QStringLiteral("MIXED"));
        check->check();
        QTest::mouseClick(child<QPushButton>(QStringLiteral("btnStop")), Qt::LeftButton);
    };
    QTest::mouseClick(child<QPushButton>(QStringLiteral("btnLetters")), Qt::LeftButton);
    m_clock->onEvent = nullptr;

    QVERIFY(stopped);
    QVERIFY(!enabledDuring);
    QVERIFY2(labelDuring.contains(QStringLiteral("under way")), qPrintable(labelDuring));
    QVERIFY(!QFile::exists(m_window->practiceTools().historyPath()));

    QCOMPARE(check->run().kind(), RunRecord::Kind::Letters);
    QVERIFY(checkButton(check)->isEnabled());
    const QString sent = host().text().mid(before).trimmed();
    checkWith(check, sent);
    const auto history = keyloft::shell::loadHistory(m_window->practiceTools().historyPath());
    QCOMPARE(history.records.size(), 1);
    QCOMPARE(history.records.constFirst().kind, HistoryRecord::RunKind::Letters);
    QCOMPARE(history.records.constFirst().correct, int(sent.size()));
}

// Each Practice item answers its shortcut wherever the focus is in the main window,
// the text area and the tone field included, which use keys of their own.
void CheckCopyTest::practiceShortcuts_workWhereverTheFocusIs_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QKeySequence>("shortcut");
    QTest::newRow("Check Copy") << "mnuCheckCopy" << QKeySequence(QStringLiteral("Ctrl+K"));
    QTest::newRow("Statistics") << "mnuStatistics" << QKeySequence(QStringLiteral("Ctrl+T"));
    QTest::newRow("Adaptive Practice") << "mnuAdaptive" << QKeySequence(QStringLiteral("Ctrl+D"));
    QTest::newRow("Export Sound") << "mnuExportSound" << QKeySequence(QStringLiteral("Ctrl+E"));
    QTest::newRow("Callsign Race") << "mnuCallsignRace" << QKeySequence(QStringLiteral("Ctrl+G"));
}

void CheckCopyTest::practiceShortcuts_workWhereverTheFocusIs()
{
    QFETCH(QString, item);
    QFETCH(QKeySequence, shortcut);
    auto *action = child<QAction>(item);
    QCOMPARE(action->shortcut(), shortcut);
    // None is one of the window's own, nor a key the text area edits with.
    QStringList others;
    for (const QAction *other : m_window->findChildren<QAction *>()) {
        if (other != action && !other->shortcut().isEmpty())
            others << other->shortcut().toString();
    }
    QVERIFY2(!others.contains(shortcut.toString()), qPrintable(others.join(u' ')));
    for (const auto key : {QKeySequence::Copy, QKeySequence::Paste, QKeySequence::Cut,
                           QKeySequence::Undo, QKeySequence::Redo, QKeySequence::SelectAll})
        QVERIFY(!QKeySequence::keyBindings(key).contains(shortcut));

    const auto key = shortcut[0];
    for (const QString &focus :
         {QStringLiteral("Memo"), QStringLiteral("spFreq"), QStringLiteral("btnStop")}) {
        child(focus)->setFocus(Qt::OtherFocusReason);
        int triggered = 0;
        const auto connection =
            connect(action, &QAction::triggered, this, [&triggered] { ++triggered; });
        ModalScript script({QStringLiteral("cancel")});
        press(key.key(), key.keyboardModifiers());
        disconnect(connection);
        QVERIFY2(triggered == 1, qPrintable(focus));
        // Back as it was: the windows it opened closed, the switch off.
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (window != m_window.get() && window->isVisible())
                window->hide();
        }
        if (action->isChecked())
            action->trigger();
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    }
}

// The whole round without the mouse: the text typed and sent, Check Copy opened by
// its shortcut with the focus in the copy box, the copy typed and checked with
// Ctrl+Enter, Escape back to the main window, and the next run.
void CheckCopyTest::checkLoop_withKeysOnly()
{
    QCOMPARE(focusName(), QStringLiteral("btnStop"));
    // Along the tab order: Stop, speed, tone, Close, spacing, the text area.
    for (int i = 0; i < 5; ++i)
        press(Qt::Key_Tab);
    QCOMPARE(focusName(), QStringLiteral("Memo"));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("paris"));
    // Letters, Numbers, Mixed, Text; Space presses it.
    for (int i = 0; i < 4; ++i)
        press(Qt::Key_Tab);
    QCOMPARE(focusName(), QStringLiteral("btnText"));
    press(Qt::Key_Space);
    QCOMPARE(m_window->practiceTools().historyPath().isEmpty(), false);

    for (const int enter : {int(Qt::Key_Return), int(Qt::Key_Enter)}) {
        press(Qt::Key_K, Qt::ControlModifier);
        auto *check = m_window->findChild<CheckCopyWindow *>();
        QVERIFY(check);
        // The offscreen platform activates a window only when asked once it is exposed,
        // where a window manager activates it as it is shown.
        QVERIFY(QTest::qWaitForWindowExposed(check));
        if (QApplication::activeWindow() != check)
            check->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(check));
        QCOMPARE(focusName(), QStringLiteral("copyEdit"));
        press(Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("PARIS"));
        press(enter,
              Qt::ControlModifier | (enter == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier));
        QVERIFY2(percentShown(check).contains(QStringLiteral("100.0 %")),
                 qPrintable(percentShown(check)));
        QCOMPARE(check->findChild<QPlainTextEdit *>(QStringLiteral("copyEdit"))->toPlainText(),
                 QStringLiteral("PARIS"));

        press(Qt::Key_Escape);
        QVERIFY(!check->isVisible());
        if (QApplication::activeWindow() != m_window.get())
            m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        // The run left the focus in the text area: from its start, on to Text, and
        // send again.
        QCOMPARE(focusName(), QStringLiteral("Memo"));
        press(Qt::Key_Home, Qt::ControlModifier);
        for (int i = 0; i < 4; ++i)
            press(Qt::Key_Tab);
        QCOMPARE(focusName(), QStringLiteral("btnText"));
        press(Qt::Key_Space);
    }
    QCOMPARE(storedCounts(), (QList<std::pair<int, int>>{{5, 5}, {5, 5}}));
}

// The window says where the copy goes, in so many words.
void CheckCopyTest::copyBox_saysItIsTheOnePlace()
{
    CheckCopyWindow *check = openCheckCopy();
    const QString place = check->findChild<QLabel *>(QStringLiteral("copyPlace"))->text();
    QVERIFY2(place.contains(QStringLiteral("Type your copy in this box, not in the main window")),
             qPrintable(place));
    QVERIFY(check->findChild<QLabel *>(QStringLiteral("copyPlace"))->isVisible());
}

// Check Copy and Statistics open where they were left, kept in the Practice menu's own
// settings file; the window's settings file stays as it is, nine lines on first close.
void CheckCopyTest::windowPlaces_keptInTheirOwnFile()
{
    QTemporaryDir settingsFolder;
    QVERIFY(settingsFolder.isValid());
    const QString mainSettings = settingsFolder.filePath(QStringLiteral("keyloft.ini"));
    QVERIFY(startWindow(mainSettings));
    CheckCopyWindow *check = openCheckCopy();
    QVERIFY(QTest::qWaitForWindowExposed(check));
    check->setGeometry(40, 30, 800, 560);
    const QRect placed = check->geometry();
    child<QAction>(QStringLiteral("mnuStatistics"))->trigger();
    auto *statistics = m_window->findChild<QWidget *>(QStringLiteral("StatisticsWindow"));
    QVERIFY(statistics && QTest::qWaitForWindowExposed(statistics));
    statistics->setGeometry(100, 60, 760, 640);
    const QRect statisticsPlace = statistics->geometry();
    check->close();

    // Closing the main window keeps the place of the one still open.
    m_window->close();
    QCOMPARE(testfiles::readFile(mainSettings).count('\n'), 9);
    const QByteArray practice = testfiles::readFile(m_window->practiceTools().settingsPath());
    QVERIFY2(practice.contains("[CheckCopy]") && practice.contains("[Statistics]"),
             practice.constData());

    createWindow(true);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    check = openCheckCopy();
    QCOMPARE(check->geometry(), placed);
    child<QAction>(QStringLiteral("mnuStatistics"))->trigger();
    statistics = m_window->findChild<QWidget *>(QStringLiteral("StatisticsWindow"));
    QCOMPARE(statistics->geometry(), statisticsPlace);
}

// With the switch on, each score is said as it shows, and the send buttons wait for it:
// the window owns the sound meanwhile.
void CheckCopyTest::voice_saysEachScore()
{
    m_window->practiceTools().setCourseClock(clock());
    m_window->practiceTools().setVoice(CountingVoice::renderer());
    sendText(QStringLiteral("PARIS TEST"));
    CheckCopyWindow *check = openCheckCopy();
    QVERIFY(check);
    check->findChild<QCheckBox *>(QStringLiteral("sayScoreBox"))->setChecked(true);
    const auto sayings = [this] {
        QList<qint64> lengths;
        for (const auto &segment : clock().segments()) {
            if (segment.clip)
                lengths << segment.length / CountingVoice::kSamplesPerCharacter;
        }
        return lengths;
    };
    checkWith(check, QStringLiteral("paris test"));
    QVERIFY(check->isSaying());
    QVERIFY(!child<QPushButton>(QStringLiteral("btnText"))->isEnabled());
    QTRY_VERIFY(!check->isSaying());
    QVERIFY(child<QPushButton>(QStringLiteral("btnText"))->isEnabled());
    // "100 percent", then "88.9 percent": 8 of 9 right.
    checkWith(check, QStringLiteral("paris tst"));
    QTRY_VERIFY(!check->isSaying());
    QCOMPARE(sayings(), QList<qint64>({11, 12}));
}

QTEST_MAIN(CheckCopyTest)
#include "checkcopy_test.moc"
