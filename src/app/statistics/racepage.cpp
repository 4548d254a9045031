/*
 * Shows the callsign races in two orders: as they were run, for the chart of top speeds and the
 * table of its figures, and best first, for the list below. showRecords works out both from the
 * same records, refills the three views and sets the flags behind hasContent and isPreferred.
 * showTables swaps the chart with its figures by visibility alone and leaves the list in place.
 * The list's least width follows its contents, so fitTable has to run after the rows are filled.
 */
#include "app/statistics/racepage.h"

#include "app/statistics/chartparts.h"
#include "shell/racestats.h"

#include <QChart>
#include <QChartView>
#include <QDateTimeAxis>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QScatterSeries>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>

namespace keyloft::app {

namespace {

constexpr int kRaceChartHeight = 220;
const auto kRaceTimeFormat = QStringLiteral("dd MMM yyyy hh:mm");

QTableWidgetItem *raceCell(const QString &text, bool number)
{
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft));
    return item;
}

} // namespace

RacePage::RacePage(QWidget *parent)
    : StatisticsPage(parent), m_view(makeChartView(QStringLiteral("raceChart"))),
      m_chartTable(makeChartTable(QStringLiteral("raceSpeedTable"),
                                  {tr("Time of the race"), tr("Top speed")})),
      m_table(new QTableWidget(0, 4))
{
    setObjectName(QStringLiteral("racePage"));
    m_view->setMinimumHeight(kRaceChartHeight);
    m_view->chart()->legend()->hide();
    m_table->setObjectName(QStringLiteral("raceTable"));
    m_table->setAccessibleName(tr("Races, best first"));
    m_table->setHorizontalHeaderLabels({tr("Date"), tr("Points"), tr("Right"), tr("Top speed")});
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_table->setWordWrap(false);
    m_table->verticalHeader()->hide();
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    auto *caption = new QLabel(tr("Every race, best first:"));
    caption->setBuddy(m_table);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_chartTable, 1);
    // The chart and its figures take turns in the layout, where a hidden widget takes no room. The
    // page starts as showTables(false) would leave it.
    m_chartTable->hide();
    layout->addWidget(caption);
    layout->addWidget(m_table, 1);
}

void RacePage::showRecords(const QList<shell::HistoryRecord> &records, int /*lastChecks*/)
{
    const QList<shell::RaceSummary> races = shell::raceSummaries(records);
    m_hasRaces = !races.isEmpty();
    m_onlyRaces = m_hasRaces && races.size() == records.size();

    // The top speed of each race, in the order they were run.
    auto *line = new QLineSeries;
    // The same points go in twice: the line joins the races and the markers show each one, even a
    // single race, which a line alone could not draw.
    auto *points = new QScatterSeries;
    line->setName(tr("Top speed"));
    points->setMarkerSize(7);
    int fastest = 0;
    for (const shell::RaceSummary &race : races) {
        const QPointF point(double(race.time.toMSecsSinceEpoch()), race.topWpm);
        line->append(point);
        points->append(point);
        fastest = std::max(fastest, race.topWpm);
    }
    QChart *chart = m_view->chart();
    clearChart(chart);
    chart->setTitle(tr("Top speed of each race"));
    chart->addSeries(line);
    chart->addSeries(points);
    QDateTimeAxis *time = timeAxis(tr("Time of the race"), QStringLiteral("dd MMM hh:mm"), 4,
                                   races.isEmpty() ? QDateTime() : races.constFirst().time,
                                   races.isEmpty() ? QDateTime() : races.constLast().time);
    auto *wpm = new QValueAxis;
    // Leaves room above the fastest race and keeps a usable scale without one: 42 gives 0 to 47, 0
    // gives 0 to 20. applyNiceNumbers rounds the range it finds, so it has to come after setRange.
    wpm->setRange(0, std::max(fastest + 5, 20));
    wpm->setLabelFormat(QStringLiteral("%d"));
    wpm->applyNiceNumbers();
    wpm->setTitleText(tr("Words per minute"));
    chart->addAxis(time, Qt::AlignBottom);
    chart->addAxis(wpm, Qt::AlignLeft);
    for (QAbstractSeries *series :
         {static_cast<QAbstractSeries *>(line), static_cast<QAbstractSeries *>(points)}) {
        series->attachAxis(time);
        series->attachAxis(wpm);
    }
    keepReadable(m_view, kRaceChartHeight);
    QList<QStringList> speeds;
    for (const shell::RaceSummary &race : races)
        speeds.append(
            {race.time.toLocalTime().toString(kRaceTimeFormat), tr("%1 wpm").arg(race.topWpm)});
    nameAfterTitle(m_view);
    fillChartTable(m_chartTable, chart->title(), speeds);

    const QList<shell::RaceSummary> best = shell::bestRaces(records);
    // Drops surplus rows left by an earlier call; in the rows that stay, setItem deletes the old
    // item and puts the new one in its place.
    m_table->setRowCount(int(best.size()));
    for (int row = 0; row < best.size(); ++row) {
        const shell::RaceSummary &race = best.at(row);
        m_table->setItem(row, 0,
                         raceCell(race.time.toLocalTime().toString(kRaceTimeFormat), false));
        m_table->setItem(row, 1, raceCell(QString::number(race.points), true));
        m_table->setItem(row, 2,
                         raceCell(tr("%1 of %2").arg(race.right).arg(race.callsigns), true));
        // A top speed of 0 means no callsign was copied right, so it is put in words: 28 gives "28
        // wpm", 0 gives "none right".
        m_table->setItem(
            row, 3,
            raceCell(race.topWpm > 0 ? tr("%1 wpm").arg(race.topWpm) : tr("none right"), true));
    }
    fitTable();
}

void RacePage::fitTable()
{
    // The header's length is the sum of the column widths, so the columns are sized before it is
    // read. Columns of 400 in all, a frame of 1 on either side and a scroll bar of 16 make a least
    // width of 418.
    m_table->resizeColumnsToContents();
    // Each column whole: the table no narrower than its columns.
    m_table->setMinimumWidth(m_table->horizontalHeader()->length() + 2 * m_table->frameWidth() +
                             m_table->verticalScrollBar()->sizeHint().width());
}

// The list of every race is a table of its own, shown either way.
void RacePage::showTables(bool tables)
{
    m_view->setVisible(!tables);
    m_chartTable->setVisible(tables);
}

} // namespace keyloft::app
