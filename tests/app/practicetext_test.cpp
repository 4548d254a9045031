// Practice > Practice Text... on the real main window: practice material written into
// the text area as the user's own edit, its settings, the learner's own callsigns, and
// the kind its checks are kept as.
#include "app/checkcopy/checkcopywindow.h"
#include "app/practicemenu/practicetools.h"
#include "app/practicetext/practicetextwindow.h"
#include "app/statistics/statisticswindow.h"
#include "app/widgets/designfonts.h"
#include "countingvoice.h"
#include "modalscript.h"
#include "practice/courseorder.h"
#include "practice/material/material.h"
#include "shell/historyfile.h"
#include "shell/usererror.h"
#include "testfiles.h"
#include "windowfixture.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

using keyloft::app::CheckCopyWindow;
using keyloft::app::PracticeTextWindow;
using keyloft::app::StatisticsWindow;
using keyloft::practice::MaterialKind;
using keyloft::shell::HistoryRecord;
using testfiles::writeFile;

namespace {

// Takes its argument by value, so the replace works on a copy and the caller's string stays as it
// is. makeMaterial breaks lines with a bare "\n" while the text area's text() gives "\r\n", so
// expected material goes through here before it is compared: "A\nB" of 3 characters becomes 4. A
// text that already holds "\r\n" must not be passed, as its "\r" would be doubled.
QString crLf(QString text)
{
    return text.replace(u'\n', QStringLiteral("\r\n"));
}

} // namespace

// Drives the window that writes practice material, from its menu item to the record a check leaves
// behind. init and cleanup run around each test and each data row, so a row starts with a new main
// window and its own practice files.
class PracticeTextTest : public QObject, protected WindowFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { keyloft::app::installDesignFontFallbacks(); }
    void init() { QVERIFY(openWindow()); }
    void cleanup() { closeWindow(); }

    void write_replacesOrAppendsAsAnEditOfTheUser_data();
    void write_replacesOrAppendsAsAnEditOfTheUser();
    void write_appendsAfterARandomRunsLongParagraph();
    void seed_sameSeedSameTextNewSeedAnother();
    void settings_keptInThePracticeFileOnly();
    void lessonOnly_followsTheCourseAndSaysWhenNothingFits();
    void ownCallsigns_goodLinesUsedBadOnesNamed();
    void ownCallsigns_missingOrEmptyFileRefused_data();
    void ownCallsigns_missingOrEmptyFileRefused();
    void history_keptAsTheMaterialWhileTheTextIsAsWritten_data();
    void history_keptAsTheMaterialWhileTheTextIsAsWritten();
    void statistics_filtersByTheMaterialsKind();
    void headCopy_theMaterialsWordsSpokenInTheTextRun_data();
    void headCopy_theMaterialsWordsSpokenInTheTextRun();

private:
    // Returns null when the menu item made no window. The window is hidden, not destroyed, between
    // openings: tests keep pointers to its fields over a later call of this, and rely on the
    // values chosen before still being there. Pending events are run so that the window is laid
    // out before it is clicked.
    PracticeTextWindow *openPracticeText()
    {
        child<QAction>(QStringLiteral("mnuPracticeText"))->trigger();
        auto *window = m_window->findChild<PracticeTextWindow *>();
        if (window)
            QCoreApplication::processEvents();
        return window;
    }
    // Ends the whole test program when the field is not there, so callers use the result without a
    // check. The window is passed in because one test looks into a second window that is no child
    // of the main one.
    template <typename T> static T *field(PracticeTextWindow *window, const char *name)
    {
        T *found = window->findChild<T *>(QLatin1String(name));
        if (!found)
            qFatal("no field %s", name);
        return found;
    }
    // Finds the entry by the kind stored as its data, not by its position or caption, so the list
    // may be reordered without touching the tests.
    static void choose(PracticeTextWindow *window, MaterialKind kind)
    {
        auto *kinds = field<QComboBox>(window, "kindCombo");
        kinds->setCurrentIndex(kinds->findData(int(kind)));
    }
    // A write that succeeds hides the window, so a test that writes again opens it first. A
    // refused write leaves it open.
    static void clickWrite(PracticeTextWindow *window)
    {
        QTest::mouseClick(field<QPushButton>(window, "btnWrite"), Qt::LeftButton);
    }
    // Sends the text area from the caret with the Text run, then checks copy as the copy.
    void sendAndCheck(const QString &copy)
    {
        // The run goes out on the fixture's virtual clock and has ended when the click returns, so
        // Check Copy opens on the finished run. The caret decides what is sent: a caller that
        // moved it sets it back first.
        QTest::mouseClick(child<QPushButton>(QStringLiteral("btnText")), Qt::LeftButton);
        child<QAction>(QStringLiteral("mnuCheckCopy"))->trigger();
        auto *check = m_window->findChild<CheckCopyWindow *>();
        check->findChild<QPlainTextEdit *>(QStringLiteral("copyEdit"))->setPlainText(copy);
        QTest::mouseClick(check->findChild<QPushButton *>(QStringLiteral("btnCheck")),
                          Qt::LeftButton);
        // By now the check has put its record into the history file, which is what the callers
        // read next.
        check->close();
    }
    keyloft::app::PracticeTools &tools() const { return m_window->practiceTools(); }
};

void PracticeTextTest::write_replacesOrAppendsAsAnEditOfTheUser_data()
{
    // The rows differ in whether a line break has to be put between the old text and the material:
    // it is added only when there is old text and that text does not already end in a break. The
    // kept lengths are 0, 10, 5 and 0, which are also the places where the caret must stand
    // afterwards.
    QTest::addColumn<QString>("before");
    QTest::addColumn<bool>("append");
    QTest::addColumn<QString>("kept"); // what stays before the material
    QTest::newRow("replace") << "OLD TEXT" << false << "";
    QTest::newRow("append after a line break") << "OLD TEXT" << true << "OLD TEXT\r\n";
    QTest::newRow("append to a text ending in one") << "OLD\r\n" << true << "OLD\r\n";
    QTest::newRow("append to nothing") << "" << true << "";
}

void PracticeTextTest::write_replacesOrAppendsAsAnEditOfTheUser()
{
    QFETCH(QString, before);
    QFETCH(bool, append);
    QFETCH(QString, kept);
    memoAdapter().setText(before);
    // setText counts as loading and leaves the area unmodified, so a modified area further down
    // can only come from the write.
    QVERIFY(!memoAdapter().isModified());
    PracticeTextWindow *window = openPracticeText();
    QVERIFY(window && window->isVisible() && !window->isModal());
    choose(window, MaterialKind::Qso);
    field<QSpinBox>(window, "amountSpin")->setValue(8);
    QTest::mouseClick(field<QRadioButton>(window, append ? "appendRadio" : "replaceRadio"),
                      Qt::LeftButton);
    // The request holds everything the material depends on, the seed included, so making it here
    // gives the same text the click is about to write. The test needs no fixed sample that would
    // break with each change of the word lists.
    const QString material = crLf(keyloft::practice::makeMaterial(window->request()).text);
    // Makes sure there is real material to compare. Were it empty, the replace row would pass with
    // nothing written at all.
    QVERIFY(material.contains(QStringLiteral("CQ CQ CQ DE")));
    clickWrite(window);

    QVERIFY(!window->isVisible());
    QCOMPARE(memoAdapter().text(), kept + material);
    QVERIFY(memoAdapter().isModified());
    // The Text run starts where the material does.
    QCOMPARE(memoAdapter().selStart(), int(kept.size()));
    // One step of Undo takes it back, as any edit.
    child<QPlainTextEdit>(QStringLiteral("Memo"))->undo();
    // Replacing takes the old text out and puts the new one in. Were these two steps of Undo, one
    // undo would leave the area empty here and not with "OLD TEXT".
    QCOMPARE(memoAdapter().text(), before);
}

void PracticeTextTest::write_appendsAfterARandomRunsLongParagraph()
{
    // A random run's endless paragraph ends in soft breaks, which are no part of the
    // text: the material goes after the text itself, and Undo gives that text back.
    QString groups;
    // 400 groups of 6 characters make one paragraph of 2400 characters without a line break of its
    // own.
    for (int i = 0; i < 400; ++i)
        groups += QStringLiteral("ABCDE ");
    memoAdapter().appendText(groups);
    // The case under test has to exist: with no soft break in the area the rest would pass without
    // showing anything.
    QVERIFY(memoAdapter().softBreakCount() > 0);
    PracticeTextWindow *window = openPracticeText();
    choose(window, MaterialKind::Words);
    QTest::mouseClick(field<QRadioButton>(window, "appendRadio"), Qt::LeftButton);
    const QString material = crLf(keyloft::practice::makeMaterial(window->request()).text);
    clickWrite(window);
    // The blank after the last group stays, then comes one line break. Neither text() nor
    // selStart() counts the soft breaks, so the material starts at 2400 + 2 = 2402.
    QCOMPARE(memoAdapter().text(), groups + QStringLiteral("\r\n") + material);
    QCOMPARE(memoAdapter().selStart(), int(groups.size()) + 2);
    child<QPlainTextEdit>(QStringLiteral("Memo"))->undo();
    QCOMPARE(memoAdapter().text(), groups);
}

// The kind and the amount stay the same through the whole test, so the seed alone can make the
// texts differ.
void PracticeTextTest::seed_sameSeedSameTextNewSeedAnother()
{
    PracticeTextWindow *window = openPracticeText();
    choose(window, MaterialKind::Callsigns);
    auto *seed = field<QSpinBox>(window, "seedSpin");
    seed->setValue(4242);
    clickWrite(window);
    const QString first = memoAdapter().text();
    QVERIFY(!first.isEmpty());

    openPracticeText();
    // Writing does not draw a new seed: the learner gets the same text again until a new one is
    // asked for.
    QCOMPARE(seed->value(), 4242);
    clickWrite(window);
    // No radio button was clicked, so the write replaces. Had it appended, the area would hold the
    // material twice and not equal the first text.
    QCOMPARE(memoAdapter().text(), first);

    openPracticeText();
    // A new seed is drawn at random: once in a million it is the same one.
    for (int tries = 0; tries < 3 && seed->value() == 4242; ++tries)
        QTest::mouseClick(field<QPushButton>(window, "btnNewSeed"), Qt::LeftButton);
    // Fails here when the button does nothing, before the comparison of the texts could blur the
    // cause.
    QVERIFY(seed->value() != 4242);
    clickWrite(window);
    QVERIFY(memoAdapter().text() != first);
}

void PracticeTextTest::settings_keptInThePracticeFileOnly()
{
    // The main settings get a file of their own in a temporary folder, so that the test can read
    // at the end what the main window wrote there and what it did not.
    QTemporaryDir settingsFolder;
    const QString mainSettings = settingsFolder.filePath(QStringLiteral("keyloft.ini"));
    QVERIFY(startWindow(mainSettings));
    PracticeTextWindow *window = openPracticeText();
    choose(window, MaterialKind::Contest);
    field<QSpinBox>(window, "amountSpin")->setValue(17);
    auto *exchange = field<QComboBox>(window, "exchangeCombo");
    // The third entry of the list. The checks below expect it as "state" in the file and as
    // Style::State in the settings, so a new order of the entries has to be followed here.
    exchange->setCurrentIndex(2);
    field<QSpinBox>(window, "seedSpin")->setValue(99);
    QTest::mouseClick(field<QRadioButton>(window, "appendRadio"), Qt::LeftButton);
    // Closed without writing: what was chosen is kept all the same.
    QTest::mouseClick(field<QPushButton>(window, "btnClose"), Qt::LeftButton);
    QVERIFY(!window->isVisible());

    // Kind and exchange are kept as words and not as list positions, so a file stays readable when
    // the entries of a list move.
    const QSettings practice(tools().settingsPath(), QSettings::IniFormat);
    QCOMPARE(practice.value(QStringLiteral("PracticeText/Kind")).toString(),
             QStringLiteral("contest"));
    QCOMPARE(practice.value(QStringLiteral("PracticeText/Amount")).toInt(), 17);
    QCOMPARE(practice.value(QStringLiteral("PracticeText/Exchange")).toString(),
             QStringLiteral("state"));
    QCOMPARE(practice.value(QStringLiteral("PracticeText/Seed")).toInt(), 99);
    QCOMPARE(practice.value(QStringLiteral("PracticeText/Append")).toBool(), true);
    // A window made afresh shows them again.
    PracticeTextWindow again(tools().settingsPath());
    const keyloft::app::PracticeTextSettings shown = again.settings();
    QCOMPARE(shown.kind, MaterialKind::Contest);
    QCOMPARE(shown.amount, 17);
    QCOMPARE(shown.contestStyle, keyloft::practice::ContestExchange::Style::State);
    QCOMPARE(shown.seed, 99u);
    QVERIFY(shown.append);
    // Reading the settings back also has to set which fields apply: a contest has an exchange to
    // choose but no word list.
    QVERIFY(!field<QComboBox>(&again, "wordsCombo")->isEnabled());
    QVERIFY(field<QComboBox>(&again, "exchangeCombo")->isEnabled());

    // The window's own settings file still has its nine lines.
    m_window->close();
    // Read after the close, because closing the main window is what writes this file.
    QCOMPARE(testfiles::readFile(mainSettings).count('\n'), 9);
    QVERIFY(!testfiles::readFile(mainSettings).contains("PracticeText"));
}

void PracticeTextTest::lessonOnly_followsTheCourseAndSaysWhenNothingFits()
{
    {
        // The block ends the QSettings object, whose destructor writes the value to the file. The
        // lesson is therefore there before the window opens and reads it.
        QSettings course(tools().settingsPath(), QSettings::IniFormat);
        course.setValue(QStringLiteral("Course/Lesson"), 12);
    }
    PracticeTextWindow *window = openPracticeText();
    // Lesson 1 starts with two characters and each later one adds one, so lesson n has n + 1 of
    // them: 13 for lesson 12, from K to I.
    const QString lesson = keyloft::practice::CourseOrder::lcwo().first(13);
    auto *only = field<QCheckBox>(window, "lessonOnlyCheck");
    QVERIFY2(only->text().contains(QStringLiteral("lesson 12: K M U R E S N A P T L W I")),
             qPrintable(only->text()));
    choose(window, MaterialKind::Words);
    // The third word list. It stays chosen for the rest of the test, and the refusal at the end
    // names it as the first 1000 words.
    field<QComboBox>(window, "wordsCombo")->setCurrentIndex(2);
    only->setChecked(true);
    // A large sample, so that a word outside the lesson would very likely turn up if the limit did
    // not work.
    field<QSpinBox>(window, "amountSpin")->setValue(300);
    clickWrite(window);
    const QString text = memoAdapter().text();
    QVERIFY(!text.isEmpty());
    // The lesson's characters are capitals, so this also fails on a text in small letters. Blanks
    // and line breaks only part the words and belong to no lesson.
    for (const QChar ch : text)
        QVERIFY2(lesson.contains(ch) || ch == u' ' || ch == u'\r' || ch == u'\n', qPrintable(text));
    // Callsigns cannot be kept to a lesson: the box does not apply to them.
    openPracticeText();
    choose(window, MaterialKind::Callsigns);
    QVERIFY(!only->isEnabled());

    // Lesson 1 has K and M, and no word is made of them: said, and nothing written.
    {
        QSettings course(tools().settingsPath(), QSettings::IniFormat);
        course.setValue(QStringLiteral("Course/Lesson"), 1);
    }
    // The window is still open from the callsign step. It is hidden and opened again so that its
    // label takes up the lesson just written to the file.
    window->hide();
    openPracticeText();
    QVERIFY2(only->text().contains(QStringLiteral("lesson 1: K M")), qPrintable(only->text()));
    // Going back to words makes the lesson box apply again. It was never unchecked, only disabled,
    // so the limit holds for the next write.
    choose(window, MaterialKind::Words);
    // The error box is modal and would block the click, so the script that answers it has to stand
    // before the click.
    ModalScript script({QStringLiteral("ok")});
    clickWrite(window);
    QCOMPARE(script.seen(),
             QStringList({QStringLiteral("Error: No word of the first 1000 is made only of KM.")}));
    // The area still has the words of lesson 12, and the window stays open so that the learner can
    // change the settings and try again.
    QCOMPARE(memoAdapter().text(), text);
    QVERIFY(window->isVisible());
}

void PracticeTextTest::ownCallsigns_goodLinesUsedBadOnesNamed()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("calls.txt"));
    QVERIFY(writeFile(path, "dl1abc\r\nK1 ABC\r\n\r\n  g4xyz/p  \r\nVK2-ABC\r\n"));
    PracticeTextWindow *window = openPracticeText();
    choose(window, MaterialKind::Callsigns);
    window->loadOwnCallsigns(path);
    const QString status = field<QLabel>(window, "statusLabel")->text();
    QVERIFY2(
        status.startsWith(QStringLiteral("2 callsigns read from calls.txt. 2 lines left out:")),
        qPrintable(status));
    QVERIFY2(status.contains(QStringLiteral("Line 2: \"K1 ABC\" holds a blank")),
             qPrintable(status));
    QVERIFY2(status.contains(QStringLiteral("Line 5: \"VK2-ABC\" holds \"-\"")),
             qPrintable(status));
    QVERIFY(
        field<QLabel>(window, "ownCallsignsLabel")->text().endsWith(QStringLiteral("calls.txt")));

    field<QSpinBox>(window, "amountSpin")->setValue(40);
    clickWrite(window);
    const QStringList calls =
        memoAdapter().text().split(QRegularExpression(QStringLiteral("\\s+")));
    // Exactly 40 also shows that the text neither starts nor ends with white space, as the split
    // would then give an empty piece more.
    QCOMPARE(calls.size(), 40);
    // Forty drawn from a list of two have to repeat. The set leaves one of each, so both good
    // calls were used and nothing else, neither a bad line nor a built callsign.
    QCOMPARE(QSet<QString>(calls.begin(), calls.end()), QSet<QString>({"DL1ABC", "G4XYZ/P"}));

    // Forgotten: callsigns are built again.
    openPracticeText();
    QTest::mouseClick(field<QPushButton>(window, "btnForgetOwn"), Qt::LeftButton);
    clickWrite(window);
    QVERIFY(!memoAdapter().text().contains(QStringLiteral("DL1ABC")));
}

void PracticeTextTest::ownCallsigns_missingOrEmptyFileRefused_data()
{
    QTest::addColumn<QByteArray>("contents"); // "missing": no file; "unreadable": no permission
    // "%1" stands for the path, which is known only once the temporary folder has been made.
    QTest::addColumn<QString>("error");
    QTest::newRow("missing") << QByteArray("missing")
                             << "Cannot open file \"%1\". No such file or directory";
    QTest::newRow("no permission")
        << QByteArray("unreadable") << "Cannot open file \"%1\". Permission denied";
    // When no line is good the message lists each refused line with its reason; a file with no
    // lines has nothing to list, so its message ends without the colon.
    QTest::newRow("no good line") << QByteArray("K1 ABC\nhello\n")
                                  << "No callsign in \"%1\":\nLine 1: \"K1 ABC\" holds a blank\n"
                                     "Line 2: \"hello\" needs a letter and a digit";
    QTest::newRow("empty") << QByteArray() << "No callsign in \"%1\"";
}

void PracticeTextTest::ownCallsigns_missingOrEmptyFileRefused()
{
    QFETCH(QByteArray, contents);
    QFETCH(QString, error);
    QTemporaryDir dir;
    QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner | QFileDevice::ExeOther));
    // A good list is loaded first, so that a refusal has something it could spoil.
    const QString good = dir.filePath(QStringLiteral("good.txt"));
    QVERIFY(writeFile(good, "W1AW\n"));
    const QString path = dir.filePath(QStringLiteral("calls.txt"));
    if (contents == "unreadable") {
        // The superuser reads a file whatever its mode, so the expected error could not arise. The
        // skip covers this data row alone.
        if (::geteuid() == 0)
            QSKIP("file permissions do not bind the superuser");
        QVERIFY(writeFile(path, "W1AW\n"));
        // The file is written first and closed to reading afterwards. It exists, so the error must
        // be about permission and not about a missing file.
        QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
    } else if (contents != "missing") {
        QVERIFY(writeFile(path, contents));
    }
    PracticeTextWindow *window = openPracticeText();
    choose(window, MaterialKind::Callsigns);
    window->loadOwnCallsigns(good);
    try {
        // A refused file is thrown to the caller and opens no dialog, so no script is needed here.
        // The line after it is reached only when nothing was thrown.
        window->loadOwnCallsigns(path);
        QFAIL("no error");
    } catch (const keyloft::shell::UserError &e) {
        QCOMPARE(e.message(), error.arg(path));
    }
    // The list in use stays as it was.
    QCOMPARE(window->settings().ownCallsignsPath, good);
    // Path and list are checked together: a new file takes over as a whole or not at all, so the
    // path never names a file other than the one the calls came from.
    QCOMPARE(window->request().ownCallsigns, QStringList({"W1AW"}));
}

void PracticeTextTest::history_keptAsTheMaterialWhileTheTextIsAsWritten_data()
{
    // A run counts as material only when it starts where the material does and the text is still
    // as it was written. In the last rows typing breaks the second condition, undoing the key
    // restores it, and moving the caret breaks the first. Such runs are kept as plain Text.
    QTest::addColumn<MaterialKind>("kind");
    QTest::addColumn<QString>("change"); // what happens between writing and sending
    QTest::addColumn<HistoryRecord::RunKind>("stored");
    QTest::newRow("words") << MaterialKind::Words << "" << HistoryRecord::RunKind::Words;
    QTest::newRow("abbreviations")
        << MaterialKind::Abbreviations << "" << HistoryRecord::RunKind::Abbreviations;
    QTest::newRow("callsigns") << MaterialKind::Callsigns << ""
                               << HistoryRecord::RunKind::Callsigns;
    QTest::newRow("qso") << MaterialKind::Qso << "" << HistoryRecord::RunKind::Qso;
    QTest::newRow("contest") << MaterialKind::Contest << "" << HistoryRecord::RunKind::Contest;
    QTest::newRow("a key typed") << MaterialKind::Words << "type" << HistoryRecord::RunKind::Text;
    QTest::newRow("typed, then undone")
        << MaterialKind::Words << "type and undo" << HistoryRecord::RunKind::Words;
    QTest::newRow("sent from the text before the material")
        << MaterialKind::Callsigns << "caret before" << HistoryRecord::RunKind::Text;
}

void PracticeTextTest::history_keptAsTheMaterialWhileTheTextIsAsWritten()
{
    QFETCH(MaterialKind, kind);
    QFETCH(QString, change);
    QFETCH(HistoryRecord::RunKind, stored);
    memoAdapter().setText(QStringLiteral("OLD"));
    PracticeTextWindow *window = openPracticeText();
    choose(window, kind);
    field<QSpinBox>(window, "amountSpin")->setValue(3);
    QTest::mouseClick(field<QRadioButton>(window, "appendRadio"), Qt::LeftButton);
    clickWrite(window);
    // "OLD" and the line break before the material take 3 + 2 = 5 characters, so the material
    // begins at 5.
    const QString material = memoAdapter().text().mid(5);
    auto *memo = child<QPlainTextEdit>(QStringLiteral("Memo"));
    // Holds for both typing rows; the ending "undo" then tells them apart. A new row has to keep
    // to these words.
    if (change.startsWith(QStringLiteral("type"))) {
        memo->setFocus();
        QTest::keyClick(memo, Qt::Key_X);
        // Typed without Shift it is a small x, which the capitals of the word material do not
        // contain, so this proves that the key reached the text.
        QVERIFY(memoAdapter().text().contains(u'x'));
        if (change.endsWith(QStringLiteral("undo")))
            memo->undo();
        // Typing and undoing move the caret. It goes back to the start of the material, so that
        // the changed text alone decides the outcome of these rows.
        memoAdapter().setSelStart(5);
    }
    if (change == QStringLiteral("caret before"))
        memoAdapter().setSelStart(0);
    sendAndCheck(material);

    const keyloft::shell::HistoryReadResult history =
        keyloft::shell::loadHistory(tools().historyPath());
    QCOMPARE(history.records.size(), 1);
    QCOMPARE(history.records.first().kind, stored);
    // The tools still know the material of the last run exactly when the record got a kind of its
    // own.
    QCOMPARE(tools().lastRunMaterial().has_value(), stored != HistoryRecord::RunKind::Text);
}

void PracticeTextTest::statistics_filtersByTheMaterialsKind()
{
    PracticeTextWindow *window = openPracticeText();
    choose(window, MaterialKind::Abbreviations);
    clickWrite(window);
    // The write left the caret at the start of the material, so all of it is sent and the copy is
    // right throughout.
    sendAndCheck(memoAdapter().text());
    child<QAction>(QStringLiteral("mnuStatistics"))->trigger();
    auto *statistics = m_window->findChild<StatisticsWindow *>();
    QVERIFY(statistics);
    // The history is read in the background, so the filters are tried only once it is there.
    QTRY_VERIFY(!statistics->isLoading());
    auto *kinds = statistics->findChild<QComboBox *>(QStringLiteral("kindFilter"));
    auto *note = statistics->findChild<QLabel *>(QStringLiteral("emptyNote"));
    // The note is one page of the stack, and the page in front tells whether the filter found any
    // check.
    auto *stack = qobject_cast<QStackedWidget *>(note->parentWidget());
    QVERIFY(stack);
    // The run was started with the Text button, yet its check must not be listed as Text as well.
    kinds->setCurrentIndex(kinds->findText(QStringLiteral("Text")));
    QCOMPARE(stack->currentWidget(), note);
    QCOMPARE(note->text(), QStringLiteral("No checks of this kind."));
    kinds->setCurrentIndex(kinds->findText(QStringLiteral("Abbreviations")));
    QVERIFY(stack->currentWidget() != note);
    kinds->setCurrentIndex(kinds->findText(QStringLiteral("Callsigns")));
    QCOMPARE(stack->currentWidget(), note);
}

// With head copy on, a Text run of the material written speaks each of its words after
// it; a run of another text (the material changed) speaks nothing, and neither does a
// run without a voice, which the window names.
void PracticeTextTest::headCopy_theMaterialsWordsSpokenInTheTextRun_data()
{
    // Speech needs all three at once: head copy on, a voice to be had, and the material unchanged.
    // Each later row breaks exactly one of them.
    QTest::addColumn<bool>("headCopy");
    QTest::addColumn<bool>("missing");
    QTest::addColumn<bool>("typed");
    QTest::addColumn<bool>("spoken");
    QTest::newRow("the material as written") << true << false << false << true;
    QTest::newRow("a key typed into it") << true << false << true << false;
    QTest::newRow("head copy off") << false << false << false << false;
    QTest::newRow("no voice") << true << true << false << false;
}

void PracticeTextTest::headCopy_theMaterialsWordsSpokenInTheTextRun()
{
    QFETCH(bool, headCopy);
    QFETCH(bool, missing);
    QFETCH(bool, typed);
    QFETCH(bool, spoken);
    // Clock and voice are in place before the window opens, since it says on opening whether a
    // voice is missing. The clock is the one whose segments are counted at the end.
    tools().setCourseClock(clock());
    tools().setVoice(CountingVoice::renderer(missing));
    PracticeTextWindow *window = openPracticeText();
    choose(window, MaterialKind::Words);
    field<QSpinBox>(window, "amountSpin")->setValue(4);
    field<QCheckBox>(window, "headCopyBox")->setChecked(headCopy);
    // The note depends on the voice alone, not on the head copy box. isVisibleTo asks whether the
    // label would show within its window, whatever the state of the window itself.
    QCOMPARE(field<QLabel>(window, "voiceMissingLabel")->isVisibleTo(window), missing);
    clickWrite(window);
    if (typed) {
        auto *memo = child<QPlainTextEdit>(QStringLiteral("Memo"));
        memo->setFocus();
        QTest::keyClick(memo, Qt::Key_X);
        // The caret goes back to the start, where the material begins after a replacing write, so
        // the typed key is the only difference from the first row.
        memoAdapter().setSelStart(0);
    }
    const QString material = memoAdapter().text();
    QTest::mouseClick(child<QPushButton>(QStringLiteral("btnText")), Qt::LeftButton);
    // On the virtual clock the run is keyed as it is clicked.

    qsizetype clips = 0;
    for (const auto &segment : clock().segments())
        clips += segment.clip ? 1 : 0;
    // One clip for each word: a text such as "THE AND FOR YOU" needs four. A silent run must have
    // none at all, so a single stray clip fails the row.
    QCOMPARE(clips, spoken ? material.split(u' ', Qt::SkipEmptyParts).size() : 0);
}

// The class with Q_OBJECT stands in this source file and not in a header, so its moc output has to
// be included below it.
QTEST_MAIN(PracticeTextTest)
#include "practicetext_test.moc"
