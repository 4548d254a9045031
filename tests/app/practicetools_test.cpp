/*
 * Drives the Practice menu of a real main window and checks what its windows show and what its
 * files hold. Actions are triggered and buttons clicked as a user would, and runs play on the
 * fixture's virtual clock, so a run has ended when the click that started it returns. To look or
 * act while one sounds, a test hooks m_clock->onEvent. A finished run is what Check Copy scores, a
 * check becomes a record in the history file, and Statistics reads that file. Modal dialogs need a
 * ModalScript set up before the action that opens them.
 */
#include "app/checkcopy/checkcopywindow.h"
#include "app/practicemenu/practicetools.h"
#include "app/statistics/statisticswindow.h"
#include "app/widgets/designfonts.h"
#include "export/soundexport.h"
#include "modalscript.h"
#include "practice/characterweights.h"
#include "shell/historyfile.h"
#include "testfiles.h"
#include "windowfixture.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <sndfile.h>

using keyloft::app::CheckCopyWindow;
using keyloft::app::StatisticsWindow;
using keyloft::keying::KeyingEvent;
using keyloft::shell::HistoryRecord;
using testfiles::readFile;
using testfiles::writeFile;

namespace {

// A history record of one check in which each character was sent `sent` times and
// copied right `correct` times, the rest missed.
HistoryRecord checkOf(const QDateTime &time, const QList<std::tuple<char32_t, int, int>> &counts)
{
    // The totals are added up from the characters: A with 10 of 10 and B with 5 of 10 give 20
    // sent, 15 correct and 5 missed for B. Name a character once at most, as a second entry would
    // replace its counts but still add to the totals.
    HistoryRecord record;
    record.time = time;
    record.kind = HistoryRecord::RunKind::Letters;
    for (const auto &[character, sent, correct] : counts) {
        keyloft::shell::CharacterCounts &c = record.characters[character];
        c.sent = sent;
        c.correct = correct;
        c.missed = sent - correct;
        record.sent += sent;
        record.correct += correct;
    }
    return record;
}

// Frames in the sound file at path; -1 when it can't be opened as one.
qint64 soundFrames(const QString &path)
{
    // libsndfile wants the format field zero when it opens a file for reading, so the struct is
    // cleared first. sf_open then fills it in, and the frame count can still be read after the
    // file is closed.
    SF_INFO info{};
    SNDFILE *file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (!file)
        return -1;
    sf_close(file);
    return info.frames;
}

} // namespace

// The Practice menu, its windows and its files, on the real main window.
class PracticeToolsTest : public QObject, protected WindowFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { keyloft::app::installDesignFontFallbacks(); }
    void init() { QVERIFY(openWindow()); }
    void cleanup() { closeWindow(); }

    void menuStandsBeforeHelpAndLeavesTheOthers();
    void menuItems_offeredOnlyWhileNoRunSends_data();
    void menuItems_offeredOnlyWhileNoRunSends();
    void checkCopy_scoresTheLastRunAndKeepsItOnce_data();
    void checkCopy_scoresTheLastRunAndKeepsItOnce();
    void checkCopy_onlyRunsCanBeChecked();
    void checkCopy_followsEachNewRun();
    void adaptiveSwitch_keptInItsOwnFile();
    void statistics_mostMissedFirstAndDamageShown();
    void exportSound_writesTheTextFromTheCaret();
    void exportSound_cancelledOrEmptyWritesNothing();
    void guide_ownWindowAndThePracticeDocTellTheWeightsTheCodeUses();
    void guide_beginsWithTheBeginnersPathOfTheMenu();

private:
    void click(const QString &button) const
    {
        QTest::mouseClick(child<QPushButton>(button), Qt::LeftButton);
    }
    // A Text run sends from the caret to the end, so the caret is put at the start to send all of
    // the text.
    void sendText(const QString &text)
    {
        memoAdapter().setText(text);
        memoAdapter().setSelStart(0);
        click(QStringLiteral("btnText"));
    }
    // The window may be opened before a run or after it: it shows the last run at once and follows
    // later ones while it stays open.
    CheckCopyWindow *openCheckCopy()
    {
        child<QAction>(QStringLiteral("mnuCheckCopy"))->trigger();
        return m_window->findChild<CheckCopyWindow *>();
    }
    keyloft::app::PracticeTools &tools() const { return m_window->practiceTools(); }
};

void PracticeToolsTest::menuStandsBeforeHelpAndLeavesTheOthers()
{
    QStringList titles;
    for (const QAction *menu : m_window->menuBar()->actions())
        titles << menu->text();
    QCOMPARE(titles, QStringList({"&File", "&Options", "&Practice", "&Help"}));
    QStringList items;
    // A separator has no caption and is listed as "-", so the comparison also fixes where the
    // groups of the menu begin and end. The "&" marks are compared too, which makes a changed
    // shortcut letter show.
    for (const QAction *item : child<QMenu>(QStringLiteral("mnuPractice"))->actions())
        items << (item->isSeparator() ? QStringLiteral("-") : item->text());
    // A beginner's path first, from the course on.
    QCOMPARE(items, QStringList({"C&ourse...", "Character &Drill...", "Practice &Text...",
                                 "B&lind Copy...", "Callsign &Race...", "&Pileup...",
                                 "&Band Conditions...", "-", "&Check Copy...", "&Statistics...",
                                 "&Adaptive Practice", "-", "&Export Sound...", "-", "&Guide..."}));
}

void PracticeToolsTest::menuItems_offeredOnlyWhileNoRunSends_data()
{
    QTest::addColumn<QString>("item");
    // Practice Text only writes and Export Sound only makes a file, so these two are offered
    // without a clock. The other four play sound themselves.
    QTest::addColumn<bool>("needsCourseClock");
    QTest::newRow("Course") << "mnuCourse" << true;
    QTest::newRow("Character Drill") << "mnuCharacterDrill" << true;
    QTest::newRow("Practice Text") << "mnuPracticeText" << false;
    QTest::newRow("Blind Copy") << "mnuBlindCopy" << true;
    QTest::newRow("Callsign Race") << "mnuCallsignRace" << true;
    QTest::newRow("Export Sound") << "mnuExportSound" << false;
}

// The items that start a sound or something long: none while a run sends, when the run
// starts and when the menu opens under it, and each again once it has ended; those that
// sound on the course's clock only once there is one.
void PracticeToolsTest::menuItems_offeredOnlyWhileNoRunSends()
{
    QFETCH(QString, item);
    QFETCH(bool, needsCourseClock);
    auto *action = child<QAction>(item);
    auto *menu = child<QMenu>(QStringLiteral("mnuPractice"));
    // The menu sets the state of its items when it is about to show. The signal is sent by hand,
    // as no menu is really opened here.
    emit menu->aboutToShow();
    QCOMPARE(action->isEnabled(), !needsCourseClock);
    tools().setCourseClock(clock());
    emit menu->aboutToShow();
    QVERIFY(action->isEnabled());

    bool sounded = false;
    // Both start as true, the wrong answer, so a hook that never ran cannot pass for a disabled
    // item.
    bool offeredAtStart = true;
    bool offeredInMenu = true;
    // Called from within the click in sendText, while the run is under way. Only its first tone is
    // looked at.
    m_clock->onEvent = [&](const KeyingEvent &event) {
        if (event.kind != KeyingEvent::Kind::Tone || sounded)
            return;
        sounded = true;
        // Read before the menu signal is sent, so it shows what the start of the run did. The
        // second reading shows that opening the menu does not turn the item on again.
        offeredAtStart = action->isEnabled();
        emit menu->aboutToShow();
        offeredInMenu = action->isEnabled();
    };
    sendText(QStringLiteral("TEST"));
    // The hook refers to local variables of this test, so it is taken off before they go.
    m_clock->onEvent = nullptr;
    QVERIFY(sounded);
    QVERIFY(!offeredAtStart);
    QVERIFY(!offeredInMenu);
    // No menu signal comes before this: the end of the run itself has to offer the item again.
    QVERIFY(action->isEnabled());
}

void PracticeToolsTest::checkCopy_scoresTheLastRunAndKeepsItOnce_data()
{
    QTest::addColumn<QString>("sent");
    QTest::addColumn<QString>("copy");
    // Characters right, divided by those sent plus those written with nothing sent for them;
    // blanks do not count. "PARIS TEST" has 9 characters, of which A was dropped and E written as
    // F, so 7 / 9 gives 77.8.
    QTest::addColumn<QString>("percent");
    // Table rows with their cells joined by blanks: character, sent, right, missed, and what was
    // written in its place. An empty last cell leaves a blank at the end. A wrong character is not
    // a missed one: E has 0 right and 0 missed, with F once.
    QTest::addColumn<QStringList>("rows");

    QTest::newRow("all right, any case") << "CQ DE K1ABC"
                                         << "cq de k1abc"
                                         << "100.0 %" << QStringList{"A 1 1 0 ", "B 1 1 0 "};
    // A dropped letter does not shift the rest, and a wrong one says what was written.
    QTest::newRow("dropped and wrong") << "PARIS TEST"
                                       << "PRIS TFST"
                                       << "77.8 %" << QStringList{"A 1 0 1 ", "E 1 0 0 F ×1"};
    // The lost group costs its own two characters and no more. C and D are still matched with the
    // second group, so 2 of 4 are right.
    QTest::newRow("a group not copied") << "AB CD"
                                        << "CD"
                                        << "50.0 %" << QStringList{"A 1 0 1 ", "B 1 0 1 "};
    // What was written with nothing sent for it counts as much as a miss: every
    // character right, as many guessed, is half a copy.
    QTest::newRow("guesses count against it") << "CQ"
                                              << "CQ CQ"
                                              << "50.0 %" << QStringList{"C 1 1 0 ", "Q 1 1 0 "};
}

void PracticeToolsTest::checkCopy_scoresTheLastRunAndKeepsItOnce()
{
    QFETCH(QString, sent);
    QFETCH(QString, copy);
    QFETCH(QString, percent);
    QFETCH(QStringList, rows);
    // With no file at the start, the one record counted at the end can only come from this test.
    QVERIFY(!QFile::exists(tools().historyPath()));
    sendText(sent);
    CheckCopyWindow *check = openCheckCopy();
    QVERIFY(check && check->isVisible());

    auto *copyEdit = check->findChild<QPlainTextEdit *>(QStringLiteral("copyEdit"));
    copyEdit->setPlainText(copy);
    QTest::mouseClick(check->findChild<QPushButton *>(QStringLiteral("btnCheck")), Qt::LeftButton);

    QVERIFY2(check->findChild<QLabel *>(QStringLiteral("percentLabel"))->text().contains(percent),
             qPrintable(check->findChild<QLabel *>(QStringLiteral("percentLabel"))->text()));
    const auto *table = check->findChild<QTableWidget *>(QStringLiteral("characterTable"));
    QStringList shown;
    for (int row = 0; row < table->rowCount(); ++row) {
        QStringList cells;
        // Each cell is read without a check for null, so the table has to set an item even where
        // it has nothing to show.
        for (int column = 0; column < table->columnCount(); ++column)
            cells << table->item(row, column)->text();
        shown << cells.join(u' ');
    }
    // Only the rows named in the data must be there. The table holds the other characters of the
    // run as well.
    for (const QString &row : rows)
        QVERIFY2(shown.contains(row), qPrintable(shown.join(QStringLiteral(" | "))));

    // Checking the run again corrects its record: still one check of it.
    QTest::mouseClick(check->findChild<QPushButton *>(QStringLiteral("btnCheck")), Qt::LeftButton);
    const keyloft::shell::HistoryReadResult history =
        keyloft::shell::loadHistory(tools().historyPath());
    QCOMPARE(history.status, keyloft::shell::HistoryReadResult::Status::Read);
    QCOMPARE(history.records.size(), 1);
    QCOMPARE(history.records.constFirst().kind, HistoryRecord::RunKind::Text);
}

void PracticeToolsTest::checkCopy_onlyRunsCanBeChecked()
{
    // Text typed by hand was never sent: there is nothing to check it against.
    memoAdapter().setText(QStringLiteral("TYPED BY HAND"));
    CheckCopyWindow *check = openCheckCopy();
    QVERIFY(!check->findChild<QPushButton *>(QStringLiteral("btnCheck"))->isEnabled());
    // Called directly, past the disabled button, so check() itself has to refuse when there is no
    // run. A record made here would create the history file.
    check->check();
    QVERIFY(!QFile::exists(tools().historyPath()));
}

void PracticeToolsTest::checkCopy_followsEachNewRun()
{
    // Opened before anything was sent, so what it shows later must reach it from the runs and not
    // from its opening.
    CheckCopyWindow *check = openCheckCopy();
    // Copied while the run sounds: the run's end keeps what was typed.
    auto *copyEdit = check->findChild<QPlainTextEdit *>(QStringLiteral("copyEdit"));
    copyEdit->setPlainText(QStringLiteral("FIR"));
    sendText(QStringLiteral("FIRST"));
    QCOMPARE(check->run().text(), QStringLiteral("FIRST"));
    QCOMPARE(copyEdit->toPlainText(), QStringLiteral("FIR"));

    // A Letters run stopped in its third character: the record holds what was sent.
    const qsizetype before = host().text().size();
    bool stopped = false;
    m_clock->onEvent = [this, &stopped](const KeyingEvent &event) {
        if (event.kind == KeyingEvent::Kind::Events && host().textLength() >= 3 && !stopped) {
            // Set before Stop is clicked, so the events that follow do not click it again.
            stopped = true;
            click(QStringLiteral("btnStop"));
        }
    };
    // Returns when the run is over. Stop is pressed from the hook meanwhile, since nothing after
    // this line could reach a run that still sounds.
    click(QStringLiteral("btnLetters"));
    m_clock->onEvent = nullptr;
    // The run's record has capitals and no blanks around them, so the text in the area is brought
    // to the same form first.
    const QString written = host().text().mid(before).trimmed().toUpper();
    QCOMPARE(check->run().text(), written);
    QCOMPARE(check->run().kind(), keyloft::practice::RunRecord::Kind::Letters);
}

void PracticeToolsTest::adaptiveSwitch_keptInItsOwnFile()
{
    QTemporaryDir settingsFolder;
    const QString mainSettings = settingsFolder.filePath(QStringLiteral("keyloft.ini"));
    QVERIFY(startWindow(mainSettings));
    auto *adaptive = child<QAction>(QStringLiteral("mnuAdaptive"));
    QVERIFY(!adaptive->isChecked());
    adaptive->trigger();
    QVERIFY(tools().isAdaptive());
    // Read while the window is still open: the switch is stored when it is thrown and does not
    // wait for the close.
    QVERIFY(readFile(tools().settingsPath()).contains("Adaptive=true"));

    // The window's own settings file stays as it is: nine lines on the first close.
    m_window->close();
    QCOMPARE(readFile(mainSettings).count('\n'), 9);
    QVERIFY(!readFile(mainSettings).contains("Adaptive"));

    // The next start takes the switch back from its own file.
    createWindow(true);
    QVERIFY(child<QAction>(QStringLiteral("mnuAdaptive"))->isChecked());
}

void PracticeToolsTest::statistics_mostMissedFirstAndDamageShown()
{
    // An hour back, so that both records, a minute apart, lie in the past.
    const QDateTime now = QDateTime::currentDateTimeUtc().addSecs(-3600);
    QVERIFY(keyloft::shell::appendHistory(tools().historyPath(),
                                          checkOf(now, {{U'A', 10, 10}, {U'B', 10, 5}}))
                .ok());
    QVERIFY(keyloft::shell::appendHistory(tools().historyPath(),
                                          checkOf(now.addSecs(60), {{U'C', 10, 2}, {U'A', 4, 4}}))
                .ok());
    // A line damaged in the middle of the file loses that line only.
    QByteArray bytes = readFile(tools().historyPath());
    // Month 13 and day 99 make a line that cannot be read as a check. It stands after two good
    // records, which must both survive it.
    QVERIFY(writeFile(tools().historyPath(), bytes + "check 2024-13-99 garbage\n"));

    child<QAction>(QStringLiteral("mnuStatistics"))->trigger();
    auto *statistics = m_window->findChild<StatisticsWindow *>();
    QVERIFY(statistics && statistics->isVisible());
    // The file is read in the background, so the order and the summary hold only after loading has
    // ended.
    QTRY_VERIFY(!statistics->isLoading());
    // The counts of both records are added before sorting. C missed 8 of 10, B 5 of 10, and A none
    // of 10 + 4 = 14, so they stand in that order, which is neither that of the alphabet nor that
    // of the file.
    QCOMPARE(statistics->chartedCharacters(), QStringList({"C", "B", "A"}));
    const QString summary = statistics->findChild<QLabel *>(QStringLiteral("summary"))->text();
    QVERIFY2(summary.contains(QStringLiteral("2 checks")), qPrintable(summary));
    QVERIFY2(summary.contains(QStringLiteral("1 damaged line")), qPrintable(summary));
}

void PracticeToolsTest::exportSound_writesTheTextFromTheCaret()
{
    const QString path = QDir(m_dataHome->path()).filePath(QStringLiteral("lesson.wav"));
    memoAdapter().setText(QStringLiteral("XX PARIS"));
    // Position 3 is the P, just after "XX ". Were the caret ignored, the file would be longer than
    // PARIS alone.
    memoAdapter().setSelStart(3);
    // The script answers the dialog with the path to write to. It has to exist before the action,
    // which does not return until the dialog is closed.
    ModalScript script({path});
    child<QAction>(QStringLiteral("mnuExportSound"))->trigger();
    QCOMPARE(script.seen(), QStringList({"ExportDialog"}));
    // From the caret, at the window's speed, tone and spacing.
    keyloft::exporting::ExportOptions options;
    options.speedPosition = host().speedPosition();
    options.pitchHz = host().pitchHz();
    options.spacingFactor = host().spacingFactor();
    const qint64 paris = keyloft::exporting::soundDurationMs(QStringLiteral("PARIS"), options);
    // Milliseconds times frames per second, divided by 1000: 1500 ms at 8000 Hz would be 12000
    // frames. Multiplying first keeps the fraction of a second that dividing first would drop.
    QCOMPARE(soundFrames(path), paris * options.sampleRate / 1000);
}

void PracticeToolsTest::exportSound_cancelledOrEmptyWritesNothing()
{
    const QString path = QDir(m_dataHome->path()).filePath(QStringLiteral("none.ogg"));
    memoAdapter().setText(QStringLiteral("CQ"));
    {
        // The block ends this script before the next one is made, so that one script at a time
        // answers dialogs.
        ModalScript script({QStringLiteral("cancel")});
        child<QAction>(QStringLiteral("mnuExportSound"))->trigger();
        QCOMPARE(script.seen(), QStringList({"ExportDialog"}));
    }
    QVERIFY(!QFile::exists(path));

    memoAdapter().setText(QString());
    ModalScript script({QStringLiteral("ok")});
    child<QAction>(QStringLiteral("mnuExportSound"))->trigger();
    // The error is all that was seen, so an empty text is refused before the export dialog opens.
    QCOMPARE(script.seen(), QStringList({"Error: There is no text to export."}));
}

void PracticeToolsTest::guide_ownWindowAndThePracticeDocTellTheWeightsTheCodeUses()
{
    using keyloft::practice::CharacterWeights;
    child<QAction>(QStringLiteral("mnuPracticeGuide"))->trigger();
    auto *guide = m_window->findChild<QDialog *>(QStringLiteral("PracticeGuideWindow"));
    QVERIFY(guide && guide->isVisible());
    // The Help window is left as it is.
    QVERIFY(!child<QWidget>(QStringLiteral("Form3"))->isVisible());

    // One never missed weighs the floor; one always missed floor + error weight.
    const int floor = CharacterWeights::kFloorWeight;
    // The weights are taken from the code, and the texts are searched for numbers made from them.
    // Changing a constant therefore fails this test until both the guide and the document say the
    // same.
    const int always = CharacterWeights::fromErrorRates({{u'A', 1.0}, {u'B', 0.0}}).weight(u'A');
    QCOMPARE(CharacterWeights::fromErrorRates({{u'A', 1.0}, {u'B', 0.0}}).weight(u'B'), floor);
    // The share is written as "1/n", which is true only when the larger weight is a whole multiple
    // of the floor. With a floor of 1 and an error weight of 4 the larger would be 5 and the share
    // "1/5".
    QCOMPARE(always % floor, 0);
    const QString share = QStringLiteral("1/%1").arg(always / floor);
    const QString formula =
        QStringLiteral("%1 + %2").arg(floor).arg(CharacterWeights::kErrorWeight);
    const QString guideText = guide->findChild<QTextBrowser *>()->toPlainText();
    QVERIFY2(guideText.contains(formula) && guideText.contains(share), qPrintable(guideText));
    // Runs of white space, line breaks included, become single blanks, so a phrase that wraps in
    // the document is still found.
    const QString doc =
        QString::fromUtf8(readFile(QStringLiteral(KEYLOFT_SOURCE_DIR "/docs/practice.md")))
            .simplified();
    QVERIFY2(doc.contains(formula + QStringLiteral("·e")), qPrintable(formula));
    QVERIFY2(doc.contains(share + QStringLiteral(" of the weight of one always missed")),
             qPrintable(share));
}

// The menu's first items are the path a beginner takes; the guide walks it first, in
// the same order, before it names any other tool of the menu.
void PracticeToolsTest::guide_beginsWithTheBeginnersPathOfTheMenu()
{
    QStringList path;
    QStringList others;
    for (const QAction *item : child<QMenu>(QStringLiteral("mnuPractice"))->actions()) {
        // The path is the first group of the menu and ends at its first separator.
        if (item->isSeparator() && !path.isEmpty())
            break;
        // The caption is copied because remove() changes the string it works on. The guide's text
        // has no "&" marks, but the dots at the end of a caption must match.
        path << QString(item->text()).remove(u'&');
    }
    for (const QAction *item : child<QMenu>(QStringLiteral("mnuPractice"))->actions()) {
        const QString caption = QString(item->text()).remove(u'&');
        // Everything after the first group, from Check Copy to the guide itself.
        if (!item->isSeparator() && !path.contains(caption))
            others << caption;
    }
    QCOMPARE(path.constFirst(), QStringLiteral("Course..."));
    child<QAction>(QStringLiteral("mnuPracticeGuide"))->trigger();
    auto *guide = m_window->findChild<QDialog *>(QStringLiteral("PracticeGuideWindow"));
    QVERIFY(guide);
    const QString text = guide->findChild<QTextBrowser *>()->toPlainText();
    // Starts below any position, so a first step at position 0 still counts as in order. A step
    // the guide does not name is found at -1, which is never greater, so it fails as well.
    qsizetype walked = -1;
    for (const QString &step : path) {
        const qsizetype at = text.indexOf(step);
        QVERIFY2(at > walked, qPrintable(step + QStringLiteral(" out of order: ") + text));
        walked = at;
    }
    for (const QString &other : others) {
        const qsizetype at = text.indexOf(other);
        // The guide may leave a tool out. If it names one, the first mention has to come after the
        // last step of the path, whose position the loop above left in walked.
        QVERIFY2(at < 0 || at > walked, qPrintable(other + QStringLiteral(" before the path")));
    }
}

QTEST_MAIN(PracticeToolsTest)
#include "practicetools_test.moc"
