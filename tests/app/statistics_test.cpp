#include "app/designfonts.h"
#include "app/practicemenu/practicetools.h"
#include "app/practicemenu/statisticswindow.h"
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
#include <QTest>
#include <cerrno>
#include <unistd.h>

using keyloft::app::StatisticsWindow;
using keyloft::shell::HistoryRecord;

namespace {

// One check in which each character was sent `sent` times and copied right `correct`
// times, the rest missed.
HistoryRecord checkOf(const QDateTime &time, const QList<std::tuple<char32_t, int, int>> &counts,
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
    void withoutChecks_saysWhyAndDrawsNoChart_data();
    void withoutChecks_saysWhyAndDrawsNoChart();

private:
    QString historyPath() const { return m_window->practiceTools().historyPath(); }
    StatisticsWindow *openStatistics()
    {
        child<QAction>(QStringLiteral("mnuStatistics"))->trigger();
        auto *statistics = m_window->findChild<StatisticsWindow *>();
        if (statistics && QTest::qWaitForWindowExposed(statistics))
            QCoreApplication::processEvents();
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
    QVERIFY(keyloft::shell::appendHistory(historyPath(), checkOf(now, counts)).ok());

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
        QVERIFY(keyloft::shell::appendHistory(path, checkOf(now, {{U'A', 5, 5}})).ok());
        QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
        expected =
            expected.arg(QFileInfo(path).absoluteFilePath(), keyloft::shell::systemReason(EACCES));
    } else if (history == QLatin1String("letters only")) {
        QVERIFY(keyloft::shell::appendHistory(path, checkOf(now, {{U'A', 5, 5}})).ok());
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

QTEST_MAIN(StatisticsTest)
#include "statistics_test.moc"
