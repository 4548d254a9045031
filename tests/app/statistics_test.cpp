#include "app/practicemenu/practicetools.h"
#include "app/statistics/racepage.h"
#include "app/statistics/reactiontimepage.h"
#include "app/statistics/snraccuracypage.h"
#include "app/statistics/statisticswindow.h"
#include "app/widgets/designfonts.h"
#include "practice/callsignrace.h"
#include "progress/racerecord.h"
#include "shell/historyfile.h"
#include "shell/systemreason.h"
#include "testfiles.h"
#include "windowfixture.h"

#include <QAbstractAxis>
#include <QAction>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGraphicsTextItem>
#include <QLabel>
#include <QScatterSeries>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <cerrno>
#include <unistd.h>

using keyloft::app::ReactionTimePage;
using keyloft::app::SnrAccuracyPage;
using keyloft::app::StatisticsWindow;
using keyloft::shell::HistoryRecord;

namespace {

// One check in which each character was sent `sent` times and copied right `correct`
// times, the rest missed.
HistoryRecord checkRecord(const QDateTime &time,
                          const QList<std::tuple<char32_t, int, int>> &counts,
                          HistoryRecord::RunKind kind = HistoryRecord::RunKind::Letters)
{
    HistoryRecord record;
    record.time = time;
    record.kind = kind;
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

// One drill in which each character was sounded `sent` times, answered right, with a
// median reaction of `ms`.
HistoryRecord drillOf(const QDateTime &time, const QList<std::tuple<char32_t, int, int>> &answers)
{
    HistoryRecord record;
    record.time = time;
    record.kind = HistoryRecord::RunKind::Drill;
    record.drill = keyloft::shell::DrillFields{20, 21};
    for (const auto &[character, sent, ms] : answers) {
        record.characters[character] = {sent, sent, 0, {}, ms};
        record.sent += sent;
        record.correct += sent;
    }
    return record;
}

// A race at time: each callsign K1ABC, answered with the typed ones in turn, starting
// at startWpm and one faster after each right one.
HistoryRecord raceAt(const QDateTime &time, int startWpm, const QStringList &typed)
{
    keyloft::practice::CallsignRace race(QStringList(typed.size(), QStringLiteral("K1ABC")),
                                         {startWpm, 1, 0});
    for (const QString &answer : typed)
        race.answer(answer, 500);
    return keyloft::progress::raceRecord(race, time);
}

// Waits until the window has drawn the history it reads in the background.
bool waitUntilShown(StatisticsWindow *statistics)
{
    const bool shown = QTest::qWaitFor([&] { return !statistics->isLoading(); }, 10000);
    QCoreApplication::processEvents();
    return shown;
}

// The texts a chart draws: titles, axis labels, bar figures, legend.
QStringList drawnTexts(const QChartView *view)
{
    QStringList texts;
    for (const QGraphicsItem *item : view->scene()->items()) {
        if (const auto *text = dynamic_cast<const QGraphicsTextItem *>(item);
            text && text->isVisible())
            texts << text->toPlainText();
    }
    return texts;
}

} // namespace

// Practice > Statistics... on the real main window, at its default size.
class StatisticsTest : public QObject, protected WindowFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { keyloft::app::installDesignFontFallbacks(); }
    void init() { QVERIFY(openWindow()); }
    void cleanup() { closeWindow(); }

    void characterChart_everyLabelAndFigureReadable();
    void reading_inTheBackgroundThenTheLatestFile();
    void withoutChecks_saysWhyAndDrawsNoChart_data();
    void withoutChecks_saysWhyAndDrawsNoChart();
    void reactionChart_slowestFirstEveryLabelReadable();
    void reactionPage_followsTheDrills_data();
    void reactionPage_followsTheDrills();
    void snrPage_accuracyAtEachRatioHeard();
    void racePage_topSpeedOverTimeAndTheBestRacesFirst();

private:
    QString historyPath() const { return m_window->practiceTools().historyPath(); }
    StatisticsWindow *openStatistics()
    {
        child<QAction>(QStringLiteral("mnuStatistics"))->trigger();
        auto *statistics = m_window->findChild<StatisticsWindow *>();
        if (statistics && QTest::qWaitForWindowExposed(statistics))
            waitUntilShown(statistics);
        return statistics;
    }
};

void StatisticsTest::characterChart_everyLabelAndFigureReadable()
{
    // 40 characters, Q never copied right: the most missed, at 0 %.
    const QString characters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,?/");
    QList<std::tuple<char32_t, int, int>> counts;
    for (int i = 0; i < characters.size(); ++i) {
        const char32_t code = characters.at(i).unicode();
        counts.append({code, 10, code == U'Q' ? 0 : 10 - i % 10});
    }
    const QDateTime now = QDateTime::currentDateTimeUtc().addSecs(-3600);
    QVERIFY(keyloft::shell::appendHistory(historyPath(), checkRecord(now, counts)).ok());

    StatisticsWindow *statistics = openStatistics();
    QVERIFY(statistics);
    // Placed beside the main window it may come narrower on the test's small screen;
    // the labels are held to the window's default size.
    statistics->resize(720, 640);
    QCoreApplication::processEvents();
    const QStringList charted = statistics->chartedCharacters();
    QCOMPARE(charted.size(), 40);
    QCOMPARE(charted.constFirst(), QStringLiteral("Q"));

    auto *view = statistics->findChild<QChartView *>(QStringLiteral("characterChart"));
    QVERIFY(view && view->isVisible());
    const QStringList texts = drawnTexts(view);
    for (const QString &text : texts) {
        QVERIFY2(!text.contains(QStringLiteral("...")) && !text.contains(QChar(0x2026)),
                 qPrintable(QStringLiteral("elided: ") + text));
    }
    // Each character's row is labelled with it, and with its figures: a bar of 0 % has
    // no length to see.
    QStringList rows;
    for (const QString &character : charted) {
        for (const QString &text : texts) {
            if (text.startsWith(character + QStringLiteral("   ")))
                rows << text;
        }
    }
    QVERIFY2(rows.size() == charted.size(), qPrintable(texts.join(QLatin1Char('|'))));
    QVERIFY2(rows.constFirst().count(QStringLiteral("0 %")) == 2, qPrintable(rows.constFirst()));

    // Every axis of every chart says what it measures.
    for (const QChartView *chartView : statistics->findChildren<QChartView *>()) {
        for (const QAbstractAxis *axis : chartView->chart()->axes()) {
            QVERIFY2(!axis->titleText().isEmpty(), qPrintable(chartView->objectName()));
            QVERIFY(axis->isTitleVisible());
        }
    }
}

void StatisticsTest::reading_inTheBackgroundThenTheLatestFile()
{
    const QDateTime now = QDateTime::currentDateTimeUtc().addSecs(-3600);
    QVERIFY(keyloft::shell::appendHistory(historyPath(), checkRecord(now, {{U'A', 5, 5}})).ok());

    // Until the reading is drawn, a note says so, and no chart is drawn empty.
    StatisticsWindow statistics(historyPath());
    statistics.show();
    auto *note = statistics.findChild<QLabel *>(QStringLiteral("emptyNote"));
    auto *summary = statistics.findChild<QLabel *>(QStringLiteral("summary"));
    QVERIFY(statistics.isLoading());
    QVERIFY(note->isVisible());
    QCOMPARE(note->text(), QStringLiteral("Reading the history…"));
    QVERIFY(!summary->isVisible());
    for (const QChartView *view : statistics.findChildren<QChartView *>())
        QVERIFY2(!view->isVisible(), qPrintable(view->objectName()));
    QVERIFY(waitUntilShown(&statistics));
    QVERIFY2(summary->isVisible() && summary->text().startsWith(QStringLiteral("1 check,")),
             qPrintable(summary->text()));

    // A check stored while the file is being read: the window reads it once more, and
    // shows the latest file, not the one its reading began with.
    statistics.reload();
    QVERIFY(
        keyloft::shell::appendHistory(historyPath(), checkRecord(now.addSecs(60), {{U'B', 5, 4}}))
            .ok());
    statistics.reload();
    // The charts of the last reading stay meanwhile.
    QVERIFY(summary->isVisible());
    QVERIFY(waitUntilShown(&statistics));
    QVERIFY2(summary->text().startsWith(QStringLiteral("2 checks,")), qPrintable(summary->text()));
    QCOMPARE(statistics.chartedCharacters(), QStringList({"B", "A"}));
}

void StatisticsTest::withoutChecks_saysWhyAndDrawsNoChart_data()
{
    QTest::addColumn<QString>("history");
    QTest::addColumn<QString>("expected");

    QTest::newRow("no file") << "none"
                             << "No checks yet.";
    QTest::newRow("a folder in its place") << "folder"
                                           << "Cannot read history file \"%1\". %2.";
    QTest::newRow("no permission") << "unreadable"
                                   << "Cannot read history file \"%1\". %2.";
    QTest::newRow("no check of the kind chosen") << "letters only"
                                                 << "No checks of this kind.";
}

void StatisticsTest::withoutChecks_saysWhyAndDrawsNoChart()
{
    QFETCH(QString, history);
    QFETCH(QString, expected);
    const QString path = historyPath();
    const QDateTime now = QDateTime::currentDateTimeUtc().addSecs(-3600);
    if (history == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(path));
        expected =
            expected.arg(QFileInfo(path).absoluteFilePath(), keyloft::shell::systemReason(EISDIR));
    } else if (history == QLatin1String("unreadable")) {
        if (::geteuid() == 0)
            QSKIP("file permissions do not bind the superuser");
        QVERIFY(keyloft::shell::appendHistory(path, checkRecord(now, {{U'A', 5, 5}})).ok());
        QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
        expected =
            expected.arg(QFileInfo(path).absoluteFilePath(), keyloft::shell::systemReason(EACCES));
    } else if (history == QLatin1String("letters only")) {
        QVERIFY(keyloft::shell::appendHistory(path, checkRecord(now, {{U'A', 5, 5}})).ok());
    }

    StatisticsWindow *statistics = openStatistics();
    QVERIFY(statistics);
    if (history == QLatin1String("letters only")) {
        auto *kind = statistics->findChild<QComboBox *>(QStringLiteral("kindFilter"));
        kind->setCurrentIndex(kind->findText(QStringLiteral("Numbers")));
    }
    auto *note = statistics->findChild<QLabel *>(QStringLiteral("emptyNote"));
    QVERIFY(note && note->isVisible());
    QVERIFY2(note->text().startsWith(expected), qPrintable(note->text()));
    // One sentence, not two that disagree.
    for (const QLabel *label : statistics->findChildren<QLabel *>()) {
        if (label != note && label->isVisible())
            QVERIFY2(!label->text().contains(QStringLiteral("No checks")),
                     qPrintable(label->text()));
    }
    // No empty chart with its axis of made-up times.
    for (const QChartView *view : statistics->findChildren<QChartView *>())
        QVERIFY2(!view->isVisible(), qPrintable(view->objectName()));
}

void StatisticsTest::reactionChart_slowestFirstEveryLabelReadable()
{
    // 40 characters over two drills; the times fall along the list, but for 9, the
    // slowest once its drills are weighed, and 0, answered at once.
    const QString characters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,?/");
    QList<std::tuple<char32_t, int, int>> first;
    QList<std::tuple<char32_t, int, int>> second;
    for (int i = 0; i < characters.size(); ++i) {
        const char32_t code = characters.at(i).unicode();
        const int ms = code == U'0' ? 0 : 1000 - 20 * i;
        first.append({code, 2, ms});
        second.append({code, 1, ms});
    }
    first[35] = {U'9', 3, 1500}; // with the second drill's 300 ms once: 1500
    second[35] = {U'9', 1, 300};
    const QDateTime now = QDateTime::currentDateTimeUtc().addSecs(-3600);
    QVERIFY(keyloft::shell::appendHistory(historyPath(), checkRecord(now, {{U'A', 5, 5}})).ok());
    QVERIFY(keyloft::shell::appendHistory(historyPath(), drillOf(now.addSecs(60), first)).ok());
    QVERIFY(keyloft::shell::appendHistory(historyPath(), drillOf(now.addSecs(120), second)).ok());

    StatisticsWindow *statistics = openStatistics();
    QVERIFY(statistics);
    statistics->resize(720, 640);
    auto *tabs = statistics->findChild<QTabWidget *>(QStringLiteral("statisticsPages"));
    auto *page = statistics->findChild<ReactionTimePage *>();
    QVERIFY(tabs && page);
    QCOMPARE(tabs->tabText(tabs->indexOf(page)), QStringLiteral("Reaction t&ime"));
    tabs->setCurrentWidget(page);
    QCoreApplication::processEvents();

    QStringList expected = characters.split(QString(), Qt::SkipEmptyParts);
    expected.removeOne(QStringLiteral("9"));
    expected.removeOne(QStringLiteral("0"));
    expected.prepend(QStringLiteral("9"));
    expected.append(QStringLiteral("0"));
    QCOMPARE(page->chartedCharacters(), expected);

    auto *view = statistics->findChild<QChartView *>(QStringLiteral("reactionChart"));
    QVERIFY(view && view->isVisible());
    const QStringList texts = drawnTexts(view);
    for (const QString &text : texts) {
        QVERIFY2(!text.contains(QStringLiteral("...")) && !text.contains(QChar(0x2026)),
                 qPrintable(QStringLiteral("elided: ") + text));
    }
    // Each row's label is its character and its time, the one answered at once too.
    QVERIFY2(texts.contains(QStringLiteral("9   1500 ms")), qPrintable(texts.join(u'|')));
    QVERIFY2(texts.contains(QStringLiteral("A   1000 ms")), qPrintable(texts.join(u'|')));
    QVERIFY2(texts.contains(QStringLiteral("0   0 ms")), qPrintable(texts.join(u'|')));
    int rows = 0;
    for (const QString &text : texts)
        rows += text.endsWith(QStringLiteral(" ms")) ? 1 : 0;
    QCOMPARE(rows, expected.size());
    for (const QAbstractAxis *axis : view->chart()->axes())
        QVERIFY(!axis->titleText().isEmpty() && axis->isTitleVisible());
}

// The reaction page has its tab beside the others while all runs are shown, a
// sentence in the chart's place while none of them is a drill, the front when the
// drills are shown alone, and no tab while another kind is.
void StatisticsTest::reactionPage_followsTheDrills_data()
{
    QTest::addColumn<bool>("drills");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("tab");
    QTest::addColumn<bool>("front");
    QTest::addColumn<bool>("chart");

    QTest::newRow("no drill yet") << false << "All runs" << true << false << false;
    QTest::newRow("drills among all runs") << true << "All runs" << true << false << true;
    QTest::newRow("the drills alone") << true << "Drill" << true << true << true;
    QTest::newRow("the letters alone") << true << "Letters" << false << false << false;
}

void StatisticsTest::reactionPage_followsTheDrills()
{
    QFETCH(bool, drills);
    QFETCH(QString, kind);
    QFETCH(bool, tab);
    QFETCH(bool, front);
    QFETCH(bool, chart);
    const QDateTime now = QDateTime::currentDateTimeUtc().addSecs(-3600);
    QVERIFY(keyloft::shell::appendHistory(historyPath(), checkRecord(now, {{U'A', 5, 5}})).ok());
    if (drills) {
        QVERIFY(
            keyloft::shell::appendHistory(historyPath(), drillOf(now.addSecs(60), {{U'K', 4, 412}}))
                .ok());
    }

    StatisticsWindow *statistics = openStatistics();
    QVERIFY(statistics);
    auto *kinds = statistics->findChild<QComboBox *>(QStringLiteral("kindFilter"));
    QVERIFY(kinds->findText(kind) >= 0);
    kinds->setCurrentIndex(kinds->findText(kind));
    auto *tabs = statistics->findChild<QTabWidget *>(QStringLiteral("statisticsPages"));
    auto *page = statistics->findChild<ReactionTimePage *>();
    QCOMPARE(tabs->isTabVisible(tabs->indexOf(page)), tab);
    QCOMPARE(tabs->currentWidget() == page, front);
    if (!tab)
        return;
    tabs->setCurrentWidget(page);
    QCoreApplication::processEvents();
    auto *note = page->findChild<QLabel *>(QStringLiteral("reactionEmptyNote"));
    auto *view = page->findChild<QChartView *>(QStringLiteral("reactionChart"));
    QCOMPARE(view->isVisible(), chart);
    QCOMPARE(note->isVisible(), !chart);
    if (chart) {
        QCOMPARE(page->chartedCharacters(), QStringList{QStringLiteral("K")});
    } else {
        QVERIFY2(note->text().startsWith(QStringLiteral("No drills yet.")),
                 qPrintable(note->text()));
    }
}

// Checks heard through noise: a point per ratio, lowest first, with every check at
// that ratio in its figure; checks without noise are left out, and without any heard
// through noise the tab is hidden.
void StatisticsTest::snrPage_accuracyAtEachRatioHeard()
{
    const QDateTime now = QDateTime::currentDateTimeUtc().addSecs(-3600);
    QVERIFY(keyloft::shell::appendHistory(historyPath(), checkRecord(now, {{U'A', 10, 2}})).ok());
    StatisticsWindow *statistics = openStatistics();
    QVERIFY(statistics);
    auto *tabs = statistics->findChild<QTabWidget *>(QStringLiteral("statisticsPages"));
    auto *page = statistics->findChild<SnrAccuracyPage *>();
    QVERIFY(page);
    QVERIFY(!tabs->isTabVisible(tabs->indexOf(page)));

    const QList<std::tuple<int, int, int>> checks = {
        {100, 10, 9}, {-35, 10, 3}, {100, 10, 10}, {0, 20, 12}};
    int minute = 1;
    for (const auto &[tenths, sent, correct] : checks) {
        HistoryRecord record = checkRecord(now.addSecs(60LL * minute++), {{U'K', sent, correct}});
        record.snrTenthsDb = tenths;
        QVERIFY(keyloft::shell::appendHistory(historyPath(), record).ok());
    }
    statistics->reload();
    QVERIFY(waitUntilShown(statistics));
    QVERIFY(tabs->isTabVisible(tabs->indexOf(page)));
    QCOMPARE(tabs->tabText(tabs->indexOf(page)), QStringLiteral("Against &noise"));
    tabs->setCurrentWidget(page);
    QCoreApplication::processEvents();
    auto *view = page->findChild<QChartView *>(QStringLiteral("snrChart"));
    QVERIFY(view && view->isVisible());
    const auto *points = qobject_cast<QScatterSeries *>(view->chart()->series().last());
    QVERIFY(points);
    QCOMPARE(points->points(), QList<QPointF>({{-3.5, 30.0}, {0.0, 60.0}, {10.0, 95.0}}));
    QVERIFY(drawnTexts(view).contains(QStringLiteral("Signal-to-noise ratio (dB)")));
}

// The races: the top speed of each over time (its fastest callsign copied right), and
// every race in a table, best first by points, with the chart's figures in it; the tab
// is hidden until there is a race, and comes to the front when the races are shown
// alone.
void StatisticsTest::racePage_topSpeedOverTimeAndTheBestRacesFirst()
{
    // To the second, as the history keeps it.
    const QDateTime now =
        QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch() - 7200, Qt::UTC);
    QVERIFY(keyloft::shell::appendHistory(historyPath(), checkRecord(now, {{U'A', 10, 2}})).ok());
    StatisticsWindow *statistics = openStatistics();
    QVERIFY(statistics);
    auto *tabs = statistics->findChild<QTabWidget *>(QStringLiteral("statisticsPages"));
    auto *page = statistics->findChild<keyloft::app::RacePage *>();
    QVERIFY(page);
    QVERIFY(!tabs->isTabVisible(tabs->indexOf(page)));

    // 20 + 21 + 22 wpm right: 315 points, top 22; then 30 right, 31 wrong: 150, top 30;
    // then nothing right: 0 points, no top speed.
    const QList<HistoryRecord> races = {
        raceAt(now.addSecs(60), 20, {"K1ABC", "K1ABC", "K1ABC"}),
        raceAt(now.addSecs(120), 30, {"K1ABC", "K1ABD"}),
        raceAt(now.addSecs(180), 25, {""}),
    };
    for (const HistoryRecord &race : races)
        QVERIFY(keyloft::shell::appendHistory(historyPath(), race).ok());
    statistics->reload();
    QVERIFY(waitUntilShown(statistics));
    QVERIFY(tabs->isTabVisible(tabs->indexOf(page)));
    QVERIFY(tabs->currentWidget() != page);
    QCOMPARE(tabs->tabText(tabs->indexOf(page)), QStringLiteral("Race&s"));

    auto *kinds = statistics->findChild<QComboBox *>(QStringLiteral("kindFilter"));
    kinds->setCurrentIndex(kinds->findText(QStringLiteral("Callsign races")));
    QCOMPARE(tabs->currentWidget(), page);
    QCoreApplication::processEvents();
    auto *view = page->findChild<QChartView *>(QStringLiteral("raceChart"));
    QVERIFY(view && view->isVisible());
    const auto *points = qobject_cast<QScatterSeries *>(view->chart()->series().last());
    QVERIFY(points);
    QList<QPointF> expected;
    for (const auto &[race, top] : {std::pair{0, 22}, {1, 30}, {2, 0}})
        expected.append({double(races.at(race).time.toMSecsSinceEpoch()), double(top)});
    QCOMPARE(points->points(), expected);
    for (const QString &text : drawnTexts(view))
        QVERIFY2(!text.contains(QChar(0x2026)), qPrintable(QStringLiteral("elided: ") + text));

    auto *table = page->findChild<QTableWidget *>(QStringLiteral("raceTable"));
    QVERIFY(table && table->isVisible());
    QVERIFY(!table->accessibleName().isEmpty());
    QStringList rows;
    for (int row = 0; row < table->rowCount(); ++row) {
        QStringList cells;
        for (int column = 1; column < table->columnCount(); ++column)
            cells << table->item(row, column)->text();
        rows << cells.join(u'|');
    }
    QCOMPARE(rows, (QStringList{"315|3 of 3|22 wpm", "150|1 of 2|30 wpm", "0|0 of 1|none right"}));
    QCOMPARE(table->item(0, 0)->text(),
             races.at(0).time.toLocalTime().toString(QStringLiteral("dd MMM yyyy hh:mm")));
}

QTEST_MAIN(StatisticsTest)
#include "statistics_test.moc"
