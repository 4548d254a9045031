// The Practice windows as a screen reader meets them, on the real main window and a
// virtual clock: every control that takes the focus has a name, Tab goes through each
// window in the order of its work from where the focus lands (a combo box saying its
// value as it takes the focus), each chart of Statistics has its figures in a table,
// and what a window says on its own (a lesson's end and verdict, a drill's answer, a
// race's callsign, a check's result, the sound lost and back, an export's progress) is
// announced as it appears. An announcement is a notification shown, which Qt's AT-SPI
// bridge passes on to Orca (atspi_test.py follows it there).
#include "app/checkcopy/checkcopywindow.h"
#include "app/course/coursewindow.h"
#include "app/drill/drillwindow.h"
#include "app/practicemenu/practicetools.h"
#include "app/race/callsignracewindow.h"
#include "app/sound/nosoundnotice.h"
#include "app/statistics/statisticswindow.h"
#include "app/widgets/announcer.h"
#include "app/widgets/designfonts.h"
#include "modalscript.h"
#include "pileupplayer.h"
#include "practice/callsignrace.h"
#include "progress/racerecord.h"
#include "shell/historyfile.h"
#include "windowfixture.h"

#include <QAbstractBarSeries>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QLineSeries>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

using keyloft::app::Announcer;
using keyloft::app::CourseWindow;
using keyloft::app::DrillWindow;
using keyloft::app::StatisticsWindow;
using keyloft::shell::HistoryRecord;

namespace {

// What the announcers said, in order: each one's name as it showed. Qt sends the
// accessibility event of a widget shown along with its Show event (the bridge, which
// is only there on a desktop with an accessibility bus, passes the event on); the
// Show event stands in for it here.
class Announcements final : public QObject
{
public:
    Announcements() { qApp->installEventFilter(this); }

    QStringList said() const { return m_said; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            const auto *announcer = qobject_cast<Announcer *>(watched->parent());
            if (announcer && watched == announcer->notification())
                m_said << announcer->notification()->accessibleName();
        }
        return false;
    }

private:
    QStringList m_said;
};

// What a screen reader calls widget.
QString accessibleName(QWidget *widget)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Name) : QString();
}

// What a screen reader finds in sight under face that takes the focus and has no name:
// each one's object name, or its role and place. Lists, trees and tables are looked
// at, not their items.
void collectUnnamed(QAccessibleInterface *face, const QString &path, QStringList &unnamed)
{
    if (!face || face->state().invisible)
        return;
    const QObject *object = face->object();
    const QString here = object && !object->objectName().isEmpty()
                             ? object->objectName()
                             : QStringLiteral("%1/%2").arg(path).arg(int(face->role()), 0, 16);
    if (face->state().focusable && face->text(QAccessible::Name).trimmed().isEmpty())
        unnamed << here;
    // The items of a list, tree or table are its content, some of them blank.
    const QAccessible::Role role = face->role();
    if (role == QAccessible::List || role == QAccessible::Tree || role == QAccessible::Table)
        return;
    for (int i = 0; i < face->childCount(); ++i)
        collectUnnamed(face->child(i), here, unnamed);
}

QStringList unnamedControls(QWidget *window)
{
    QStringList unnamed;
    collectUnnamed(QAccessible::queryAccessibleInterface(window), window->objectName(), unnamed);
    return unnamed;
}

// Where Tab takes the focus in window, from the widget that has it, until it comes round:
// each stop's object name, or its accessible name where it has none.
QStringList tabStops(QWidget *window)
{
    QStringList stops;
    QWidget *first = window->focusWidget();
    if (!first)
        return {QStringLiteral("(no focus)")};
    QWidget *at = first;
    do {
        stops << (at->objectName().isEmpty() ? accessibleName(at) : at->objectName());
        QTest::keyClick(at, Qt::Key_Tab);
        at = window->focusWidget();
    } while (at && at != first && stops.size() < 60);
    return stops;
}

// The values a chart draws, to one decimal, each once: its bars' and its lines' (the
// values up the side; the marks on the lines repeat them).
QSet<QString> chartValues(const QChartView *view)
{
    QSet<QString> values;
    for (QAbstractSeries *series : view->chart()->series()) {
        if (auto *bars = qobject_cast<QAbstractBarSeries *>(series)) {
            for (const QBarSet *set : bars->barSets()) {
                for (int i = 0; i < set->count(); ++i)
                    values << QString::number(set->at(i), 'f', 1);
            }
        } else if (auto *line = qobject_cast<QLineSeries *>(series)) {
            for (const QPointF &point : line->points())
                values << QString::number(point.y(), 'f', 1);
        }
    }
    return values;
}

// The values a table of figures gives beside each row's first column, to one decimal.
QSet<QString> tableValues(const QTableWidget *table)
{
    static const QRegularExpression number(QStringLiteral("^-?\\d+(\\.\\d+)?"));
    QSet<QString> values;
    for (int row = 0; row < table->rowCount(); ++row) {
        for (int column = 1; column < table->columnCount(); ++column) {
            const QRegularExpressionMatch match = number.match(table->item(row, column)->text());
            if (match.hasMatch())
                values << QString::number(match.captured().toDouble(), 'f', 1);
        }
    }
    return values;
}

// The combo boxes of window that Tab has been to (tabStops) and that do not give the
// value they show as their description: Orca reads none of it otherwise.
QStringList undescribedComboBoxes(QWidget *window)
{
    QStringList undescribed;
    for (QComboBox *box : window->findChildren<QComboBox *>()) {
        if (box->isVisibleTo(window) && box->isEnabled() &&
            box->accessibleDescription() != box->currentText())
            undescribed << box->objectName();
    }
    return undescribed;
}

// A learner's history with something on every page of Statistics.
QList<HistoryRecord> historyOfEveryKind()
{
    const QDateTime start(QDate(2026, 3, 2), QTime(19, 5), Qt::UTC);
    QList<HistoryRecord> history;
    for (int day = 0; day < 3; ++day) {
        HistoryRecord letters;
        letters.time = start.addDays(day);
        letters.kind = HistoryRecord::RunKind::Letters;
        letters.characters[U'K'] = {10, 8 + day, 2 - day, {}, {}};
        letters.characters[U'M'] = {10, 10, 0, {}, {}};
        letters.sent = 20;
        letters.correct = 18 + day;
        letters.snrTenthsDb = day * 50;
        history << letters;
        HistoryRecord lesson = letters;
        lesson.time = letters.time.addSecs(600);
        lesson.kind = HistoryRecord::RunKind::Course;
        lesson.snrTenthsDb.reset();
        lesson.course = keyloft::shell::CourseLessonFields{1 + day, 20, 10};
        history << lesson;
    }
    HistoryRecord drill;
    drill.time = start.addDays(3);
    drill.kind = HistoryRecord::RunKind::Drill;
    drill.drill = keyloft::shell::DrillFields{20, 22};
    drill.characters[U'K'] = {3, 3, 0, {}, 640};
    drill.characters[U'M'] = {3, 2, 1, {}, 910};
    drill.sent = 6;
    drill.correct = 5;
    history << drill;
    keyloft::practice::CallsignRace race({QStringLiteral("K1ABC"), QStringLiteral("G4Z")}, {});
    race.answer(QStringLiteral("K1ABC"), 412);
    race.answer(QStringLiteral("G4X"), 980);
    history << keyloft::progress::raceRecord(race, start.addDays(4));
    return history;
}

} // namespace

class AccessibilityTest : public QObject, protected WindowFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { keyloft::app::installDesignFontFallbacks(); }
    void init()
    {
        QVERIFY(openWindow());
        tools().setCourseClock(clock());
    }
    void cleanup() { closeWindow(); }

    void everyControl_namedAndTabbedInTheOrderOfTheWork_data();
    void everyControl_namedAndTabbedInTheOrderOfTheWork();
    void statistics_everyChartAlsoATable();
    void lessonEnd_announcedWithItsVerdict_data();
    void lessonEnd_announcedWithItsVerdict();
    void drillAnswers_announcedWithTheirTimes();
    void raceAnswers_announcedWithTheirPoints();
    void checkCopy_resultAnnounced();
    void noSoundNotice_lostAndBackAnnounced();
    void export_progressAnnounced();
    void announcer_aNotificationThatTakesNothingAndSaysEachSentence();

private:
    keyloft::app::PracticeTools &tools() const { return m_window->practiceTools(); }
    QWidget *openByMenu(const QString &item, const char *windowName) const
    {
        child<QAction>(item)->trigger();
        auto *window = m_window->findChild<QWidget *>(QString::fromLatin1(windowName));
        if (window && !QTest::qWaitFor([window] { return window->isActiveWindow(); }))
            return nullptr;
        return window;
    }
};

// Each window as the menu opens it. Its first stop is where the focus lands: the copy
// box where Enter starts a lesson, Start where it starts a drill, the first field of
// the settings elsewhere.
void AccessibilityTest::everyControl_namedAndTabbedInTheOrderOfTheWork_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QStringList>("stops");
    QTest::newRow("Course") << "mnuCourse"
                            << "CourseWindow"
                            << QStringList{
                                   "copyEdit",         "btnStart",         "btnHearNew",
                                   "btnExportLesson",  "btnClose",         "orderCombo",
                                   "lessonSpin",       "minutesSpin",      "groupsCombo",
                                   "characterWpmSpin", "effectiveWpmSpin", "toneSpin",
                                   "quietSpin",        "characterPad",     "headCopyBox",
                                   "sayVerdictBox",    "voiceDelaySpin",   "voiceThroughBandBox"};
    QTest::newRow("Character Drill")
        << "mnuCharacterDrill"
        << "DrillWindow"
        << QStringList{"charactersCombo",  "lengthSpin",          "startWpmSpin", "timeLimitSpin",
                       "stepUpSpin",       "stepDownSpin",        "characterPad", "sayCharacterBox",
                       "sayRightWrongBox", "voiceThroughBandBox", "shownLabel",   "btnStart",
                       "btnClose"};
    QTest::newRow("Practice Text")
        << "mnuPracticeText"
        << "PracticeTextWindow"
        << QStringList{"kindCombo",      "amountSpin",          "wordsCombo",   "lessonOnlyCheck",
                       "seedSpin",       "btnNewSeed",          "replaceRadio", "headCopyBox",
                       "voiceDelaySpin", "voiceThroughBandBox", "btnWrite",     "btnCopyBlind",
                       "btnClose"};
    QTest::newRow("Blind Copy") << "mnuBlindCopy"
                                << "BlindCopyWindow"
                                << QStringList{"copyEdit",         "btnStart",         "btnClose",
                                               "kindCombo",        "amountSpin",       "wordsCombo",
                                               "lessonOnlyCheck",  "seedSpin",         "btnNewSeed",
                                               "characterWpmSpin", "effectiveWpmSpin", "toneSpin",
                                               "quietSpin"};
    QTest::newRow("Callsign Race")
        << "mnuCallsignRace"
        << "CallsignRaceWindow" << QStringList{"sourceCombo",  "btnChooseList", "callsignsSpin",
                                               "startWpmSpin", "stepUpSpin",    "stepDownSpin",
                                               "resultTable",  "btnStart",      "btnClose"};
    QTest::newRow("Pileup") << "mnuPileup"
                            << "PileupWindow"
                            << QStringList{"callersSpin", "activitySpin", "minWpmSpin",
                                           "maxWpmSpin",  "seedSpin",     "minutesSpin",
                                           "ownCallEdit", "btnCq",        "btnClose",
                                           "logTable",    "checkTable"};
    QTest::newRow("Band Conditions")
        << "mnuBandConditions"
        << "BandConditionsWindow" << QStringList{"noiseGroup", "fadingGroup", "secondStationGroup",
                                                 "fistGroup",  "seedSpin",    "btnClose"};
    QTest::newRow("Check Copy") << "mnuCheckCopy"
                                << "CheckCopyWindow"
                                << QStringList{"copyEdit", "sayScoreBox", "voiceThroughBandBox",
                                               "Close"};
    QTest::newRow("Statistics") << "mnuStatistics"
                                << "StatisticsWindow"
                                << QStringList{"kindFilter",      "lastChecks",
                                               "tablesCheck",     "qt_tabwidget_tabbar",
                                               "characterScroll", "Close"};
    // Qt's own chooser, as Qt orders it; Save comes in once a name is typed.
    QTest::newRow("Export Sound") << "mnuExportSound"
                                  << "ExportDialog"
                                  << QStringList{"fileNameEdit",   "fileTypeCombo",
                                                 "Cancel",         "lookInCombo",
                                                 "toParentButton", "newFolderButton",
                                                 "listModeButton", "detailModeButton",
                                                 "sidebar",        "treeView"};
    QTest::newRow("Guide") << "mnuPracticeGuide"
                           << "PracticeGuideWindow" << QStringList{"guideText", "Close"};
}

void AccessibilityTest::everyControl_namedAndTabbedInTheOrderOfTheWork()
{
    QFETCH(QString, item);
    QFETCH(QString, window);
    QFETCH(QStringList, stops);
    if (item == QLatin1String("mnuExportSound")) {
        // Modal: looked at while it is open.
        memoAdapter().setText(QStringLiteral("PARIS"));
        QStringList unnamed;
        QStringList shown;
        QStringList undescribedChoices;
        ModalScript script([&](QWidget *dialog) {
            unnamed = unnamedControls(dialog);
            shown = tabStops(dialog);
            undescribedChoices = undescribedComboBoxes(dialog);
            dialog->close();
        });
        child<QAction>(item)->trigger();
        QCOMPARE(script.seen(), QStringList{window});
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(u'\n')));
        QCOMPARE(shown, stops);
        QCOMPARE(undescribedChoices, QStringList());
        return;
    }
    for (const HistoryRecord &record : historyOfEveryKind())
        QVERIFY(keyloft::shell::appendHistory(tools().historyPath(), record).ok());
    // The pileup opens once it has somewhere to sound, as the program gives it.
    static PileupPlayer player;
    tools().setPileupPlayer(player);
    QWidget *opened = openByMenu(item, qPrintable(window));
    QVERIFY(opened);
    if (auto *statistics = qobject_cast<StatisticsWindow *>(opened))
        QTRY_VERIFY(!statistics->isLoading());
    const QStringList unnamed = unnamedControls(opened);
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(u'\n')));
    QCOMPARE(tabStops(opened), stops);
    QCOMPARE(undescribedComboBoxes(opened), QStringList());
}

// Show as tables (Alt+A) puts on every page, in the place of each chart, a table of the
// same figures, named as the chart, that Tab reaches; unticked, the charts are back.
void AccessibilityTest::statistics_everyChartAlsoATable()
{
    for (const HistoryRecord &record : historyOfEveryKind())
        QVERIFY(keyloft::shell::appendHistory(tools().historyPath(), record).ok());
    auto *statistics =
        qobject_cast<StatisticsWindow *>(openByMenu("mnuStatistics", "StatisticsWindow"));
    QVERIFY(statistics);
    QTRY_VERIFY(!statistics->isLoading());
    auto *pages = statistics->findChild<QTabWidget *>(QStringLiteral("statisticsPages"));
    auto *tables = statistics->findChild<QCheckBox *>(QStringLiteral("tablesCheck"));

    // The access key clicks the box once its press has been shown.
    QTest::keyClick(statistics, Qt::Key_A, Qt::AltModifier);
    QTRY_VERIFY(tables->isChecked());
    int pagesSeen = 0;
    for (int i = 0; i < pages->count(); ++i) {
        if (!pages->isTabVisible(i))
            continue;
        ++pagesSeen;
        pages->setCurrentIndex(i);
        const QString page = pages->tabText(i);
        const QList<QChartView *> charts = pages->widget(i)->findChildren<QChartView *>();
        QVERIFY2(!charts.isEmpty(), qPrintable(page));
        for (const QChartView *chart : charts) {
            QVERIFY2(!chart->isVisibleTo(statistics), qPrintable(page));
            const QString title = chart->chart()->title();
            QTableWidget *table = nullptr;
            for (QTableWidget *candidate : pages->widget(i)->findChildren<QTableWidget *>()) {
                if (accessibleName(candidate) == title)
                    table = candidate;
            }
            QVERIFY2(table, qPrintable(page + QStringLiteral(": no table named ") + title));
            QVERIFY2(table->isVisibleTo(statistics), qPrintable(title));
            QVERIFY2(table->rowCount() > 0, qPrintable(title));
            QCOMPARE(tableValues(table), chartValues(chart));
        }
        const QStringList unnamed = unnamedControls(statistics);
        QVERIFY2(unnamed.isEmpty(), qPrintable(page + u'\n' + unnamed.join(u'\n')));
        // Tab comes from the page's tab to its first table.
        pages->tabBar()->setFocus();
        QTest::keyClick(pages->tabBar(), Qt::Key_Tab);
        QVERIFY2(qobject_cast<QTableWidget *>(QApplication::focusWidget()), qPrintable(page));
    }
    QCOMPARE(pagesSeen, 6);

    tables->click();
    for (int i = 0; i < pages->count(); ++i) {
        pages->setCurrentIndex(i);
        // A chart's table stands in for it only while tables are asked for; a list of
        // its own (the races, best first) stays.
        QSet<QString> chartTitles;
        for (const QChartView *chart : pages->widget(i)->findChildren<QChartView *>()) {
            QVERIFY2(chart->isVisibleTo(statistics), qPrintable(chart->objectName()));
            QCOMPARE(accessibleName(const_cast<QChartView *>(chart)), chart->chart()->title());
            chartTitles << chart->chart()->title();
        }
        for (QTableWidget *table : pages->widget(i)->findChildren<QTableWidget *>()) {
            if (chartTitles.contains(accessibleName(table)))
                QVERIFY2(!table->isVisibleTo(statistics), qPrintable(table->objectName()));
        }
    }
}
// How a lesson ends, as the learner ends it.
enum class LessonEnd
{
    // Sounded to its end, then Enter once the copy is finished.
    CopiedRight,
    CopiedWithErrors,
    // Escape once some groups have sounded.
    Stopped,
};
Q_DECLARE_METATYPE(LessonEnd)

// The end of a lesson (the wait for the last of the copy) and its verdict are said as
// they appear, in the words the window shows, wherever the focus is.
void AccessibilityTest::lessonEnd_announcedWithItsVerdict_data()
{
    QTest::addColumn<LessonEnd>("end");
    QTest::addColumn<QString>("verdict");
    QTest::newRow("passed") << LessonEnd::CopiedRight << "100.0 %: lesson 1 passed.";
    QTest::newRow("below the mark") << LessonEnd::CopiedWithErrors << "80.0 %: below 90 %.";
    QTest::newRow("stopped") << LessonEnd::Stopped << "was stopped before its end";
}

void AccessibilityTest::lessonEnd_announcedWithItsVerdict()
{
    QFETCH(LessonEnd, end);
    QFETCH(QString, verdict);
    auto *course = qobject_cast<CourseWindow *>(openByMenu("mnuCourse", "CourseWindow"));
    QVERIFY(course);
    course->findChild<QSpinBox *>(QStringLiteral("minutesSpin"))->setValue(1);
    auto *copy = course->findChild<QPlainTextEdit *>(QStringLiteral("copyEdit"));
    const auto status = [course] {
        return course->findChild<QLabel *>(QStringLiteral("statusLabel"))->text();
    };
    const Announcements announcements;
    // Stopped once some groups have sounded.
    QTimer watch;
    connect(&watch, &QTimer::timeout, course, [&] {
        if (clock().nowSamples() < std::int64_t{6} * 48000)
            return;
        watch.stop();
        QTest::keyClick(copy, Qt::Key_Escape);
    });
    if (end == LessonEnd::Stopped)
        watch.start(0);
    QTimer::singleShot(0, course, [&] {
        if (end == LessonEnd::Stopped)
            return;
        QString typed = course->lessonText().toLower();
        int characters = 0;
        for (QChar &ch : typed) {
            if (ch != u' ' && ++characters % 5 == 0 && end == LessonEnd::CopiedWithErrors)
                ch = u'x';
        }
        QTest::keyClicks(copy, typed);
    });
    QTest::keyClick(copy, Qt::Key_Return);
    QVERIFY(QTest::qWaitFor([course] { return !course->isPlaying(); }, 60000));
    QStringList expected;
    if (end != LessonEnd::Stopped) {
        QVERIFY(course->isAwaitingCopy());
        expected << status();
        QTest::keyClick(copy, Qt::Key_Return);
    }
    QVERIFY(!course->isAwaitingCopy());
    QVERIFY2(status().contains(verdict), qPrintable(status()));
    expected << status();
    // Said close together, the two are said as one.
    QTRY_COMPARE(announcements.said().join(u' '), expected.join(u' '));
}

// Each answer of the drill is said with its character and reaction time, and the
// drill's result at its end.
void AccessibilityTest::drillAnswers_announcedWithTheirTimes()
{
    auto *drill = qobject_cast<DrillWindow *>(openByMenu("mnuCharacterDrill", "DrillWindow"));
    QVERIFY(drill);
    drill->findChild<QSpinBox *>(QStringLiteral("lengthSpin"))->setValue(5);
    const Announcements announcements;
    QTest::keyClick(drill, Qt::Key_Return);
    QStringList expected;
    for (int i = 0; i < 5; ++i) {
        QTRY_VERIFY(drill->awaitedSince().has_value());
        const QChar sent(drill->drill()->drawn());
        const bool wrong = i % 2 == 1;
        const QChar pressed = wrong ? (sent == u'K' ? u'M' : u'K') : sent;
        QTest::keyClick(QApplication::focusWidget(), pressed.toLower().toLatin1());
        QTRY_COMPARE(drill->drill()->answered(), i + 1);
        expected << (wrong
                         ? QStringLiteral("%1\\. Wrong: it was %1, you pressed %2 \\(-?\\d+ ms\\)")
                               .arg(sent, pressed)
                         : QStringLiteral("%1\\. Right \\(-?\\d+ ms\\)").arg(sent));
        // Each is said before the next character sounds.
        QTRY_VERIFY2(QRegularExpression(QLatin1Char('^') + expected.join(u' '))
                         .match(announcements.said().join(u' '))
                         .hasMatch(),
                     qPrintable(announcements.said().join(u'|')));
    }
    QTRY_VERIFY(!drill->isRunning());
    const QString result = drill->findChild<QLabel *>(QStringLiteral("statusLabel"))->text();
    QVERIFY2(result.startsWith(QStringLiteral("60.0 %: 3 of 5 right")), qPrintable(result));
    // The last answer and the result come together, and may be said as one.
    expected << QRegularExpression::escape(result);
    QTRY_VERIFY2(QRegularExpression(QLatin1Char('^') + expected.join(u' ') + QLatin1Char('$'))
                     .match(announcements.said().join(u' '))
                     .hasMatch(),
                 qPrintable(announcements.said().join(u'|')));
}

// Each callsign of the race is said as it is logged, right with its points or wrong
// with what it was, and the race's result at its end.
void AccessibilityTest::raceAnswers_announcedWithTheirPoints()
{
    auto *race = qobject_cast<keyloft::app::CallsignRaceWindow *>(
        openByMenu("mnuCallsignRace", "CallsignRaceWindow"));
    QVERIFY(race);
    race->findChild<QSpinBox *>(QStringLiteral("callsignsSpin"))->setValue(5);
    auto *copy = race->findChild<QLineEdit *>(QStringLiteral("copyEdit"));
    const Announcements announcements;
    QTest::keyClick(race, Qt::Key_Return);
    QStringList expected;
    for (int i = 0; i < 5; ++i) {
        QTRY_VERIFY(race->awaitedSince().has_value());
        const QString callsign = race->race()->current();
        const bool wrong = i % 2 == 1;
        QTest::keyClicks(copy, wrong ? QStringLiteral("Q") : callsign);
        QTest::keyClick(copy, Qt::Key_Return);
        QTRY_COMPARE(race->race()->answered(), i + 1);
        expected << (wrong ? QStringLiteral("Wrong: it was %1, you typed Q \\(-?\\d+ ms\\)")
                                 .arg(QRegularExpression::escape(callsign))
                           : QStringLiteral("%1 right: \\d+ points \\(-?\\d+ ms\\)")
                                 .arg(QRegularExpression::escape(callsign)));
    }
    QTRY_VERIFY(!race->isRunning());
    const QString result = race->findChild<QLabel *>(QStringLiteral("statusLabel"))->text();
    QVERIFY2(result.startsWith(QStringLiteral("Race over: ")), qPrintable(result));
    expected << QRegularExpression::escape(result);
    QTRY_VERIFY2(QRegularExpression(QLatin1Char('^') + expected.join(u' ') + QLatin1Char('$'))
                     .match(announcements.said().join(u' '))
                     .hasMatch(),
                 qPrintable(announcements.said().join(u'|')));
}

// A check's score is said as it is shown, and so is the note of a check with nothing
// typed; the table of the result is then a stop of Tab.
void AccessibilityTest::checkCopy_resultAnnounced()
{
    memoAdapter().setText(QStringLiteral("PARIS TEST"));
    memoAdapter().setSelStart(0);
    QTest::mouseClick(child<QPushButton>(QStringLiteral("btnText")), Qt::LeftButton);
    auto *check = qobject_cast<keyloft::app::CheckCopyWindow *>(
        openByMenu("mnuCheckCopy", "CheckCopyWindow"));
    QVERIFY(check);
    auto *copy = check->findChild<QPlainTextEdit *>(QStringLiteral("copyEdit"));
    auto *table = check->findChild<QTableWidget *>(QStringLiteral("characterTable"));
    QVERIFY(!(table->focusPolicy() & Qt::TabFocus));
    const Announcements announcements;

    QTest::keyClick(copy, Qt::Key_Return, Qt::ControlModifier);
    QTRY_COMPARE(announcements.said(),
                 QStringList{"Nothing to check yet: type or paste your copy in the box above."});

    QTest::keyClicks(copy, QStringLiteral("PARIS TEDT"));
    QTest::keyClick(copy, Qt::Key_Return, Qt::ControlModifier);
    QTRY_COMPARE(announcements.said().size(), 2);
    QCOMPARE(announcements.said().last(),
             QStringLiteral("88.9 % score: 8 of 9 characters copied right, 0 written extra (an "
                            "extra counts as an error)."));
    QCOMPARE(accessibleName(table), QStringLiteral("Per character"));
    // No cell is current before Tab reaches it: Qt tells a cell made current as focused,
    // which would take the screen reader from the copy box.
    QVERIFY(!table->currentIndex().isValid());
    QVERIFY(tabStops(check).contains(QStringLiteral("characterTable")));
}

// The notice of lost sound is never the active window, so it is announced: when it
// opens, when it says the sound is back, and when it opens again after being closed.
void AccessibilityTest::noSoundNotice_lostAndBackAnnounced()
{
    const Announcements announcements;
    keyloft::app::NoSoundNotice notice(m_window.get());
    const QString lost = QStringLiteral(
        "No sound. Keyloft cannot play sound: the server is gone. Morse goes on silently, with "
        "the same timing. Keyloft plays again as soon as the sound server is back.");
    notice.soundLost(QStringLiteral("the server is gone"));
    QTRY_COMPARE(announcements.said(), QStringList{lost});
    notice.soundBack();
    const QString back = QStringLiteral("Sound is back. Keyloft plays sound again.");
    QTRY_COMPARE(announcements.said(), (QStringList{lost, back}));
    // Closed, it opens again to say that the sound is gone.
    notice.message()->close();
    QTRY_VERIFY(!notice.message());
    notice.soundLost(QStringLiteral("the server is gone"));
    QTRY_COMPARE(announcements.said(), (QStringList{lost, back, lost}));
}

// A long export says what it writes and how long the sound is, then each quarter
// written, in order.
void AccessibilityTest::export_progressAnnounced()
{
    // A quarter of an hour of sound: seconds of work, a quarter of it enough here.
    QString text;
    for (int i = 0; i < 250; ++i)
        text += QStringLiteral("PARIS ");
    memoAdapter().setText(text);
    memoAdapter().setSelStart(0);
    const Announcements announcements;
    bool watching = false;
    QString said;
    ModalScript script({QDir(m_dataHome->path()).filePath(QStringLiteral("long.wav"))});
    script.onShown = [&](QWidget *modal) {
        auto *progress = qobject_cast<QProgressDialog *>(modal);
        if (!progress || watching)
            return;
        watching = true;
        QTRY_VERIFY_WITH_TIMEOUT(announcements.said().join(u' ').contains(u'%'), 60000);
        said = announcements.said().join(u' ');
        progress->cancel();
    };
    child<QAction>(QStringLiteral("mnuExportSound"))->trigger();
    QVERIFY2(
        QRegularExpression(
            QStringLiteral("^Writing long\\.wav, \\d+:\\d\\d of sound\\. 25 % written\\.( 50 % "
                           "written\\.)?( 75 % written\\.)?$"))
            .match(said)
            .hasMatch(),
        qPrintable(said));
}

// The announcer is what Orca speaks by itself: a notification, named after the
// sentence, that shows for each sentence, in a window of its own. It takes neither the
// focus nor a click, and stays out of its window's layout. Sentences close together are said as
// one; in a hidden window, a sentence is said when the window shows, and only then.
void AccessibilityTest::announcer_aNotificationThatTakesNothingAndSaysEachSentence()
{
    const Announcements announcements;
    QDialog window;
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(new QPushButton(QStringLiteral("Go")));
    auto *announcer = new Announcer(&window);
    QWidget *notification = announcer->notification();
    QCOMPARE(QAccessible::queryAccessibleInterface(notification)->role(),
             QAccessible::Notification);
    // Of a window of its own, so that Orca says the sentence alone.
    QCOMPARE(QAccessible::queryAccessibleInterface(announcer)->role(), QAccessible::Window);
    for (QWidget *part : {static_cast<QWidget *>(announcer), notification}) {
        QCOMPARE(part->focusPolicy(), Qt::NoFocus);
        QVERIFY(part->testAttribute(Qt::WA_TransparentForMouseEvents));
    }
    QCOMPARE(layout->indexOf(announcer), -1);

    announcer->announce(QStringLiteral("Said while\nhidden."));
    QVERIFY(announcements.said().isEmpty());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(announcements.said(), QStringList{"Said while hidden."});
    QCOMPARE(QAccessible::queryAccessibleInterface(notification)->text(QAccessible::Name),
             QStringLiteral("Said while hidden."));

    announcer->announce(QStringLiteral("One."));
    announcer->announce(QStringLiteral("Two."));
    QTRY_COMPARE(announcements.said(), (QStringList{"Said while hidden.", "One. Two."}));
    QCOMPARE(announcer->lastAnnouncement(), QStringLiteral("One. Two."));

    // Shown again, the window says nothing it said before.
    window.hide();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(announcements.said().size(), 2);
}

QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
