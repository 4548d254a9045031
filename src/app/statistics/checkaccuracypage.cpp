/*
 * Turns the history records into one score per check and shows the same figures as a line chart or
 * as a table. showRecords fills both views on each call, so showTables has only to switch the
 * stack between them and needs no records. The records are expected from oldest to newest, as
 * their first and last times bound the time axis.
 */
#include "app/statistics/checkaccuracypage.h"

#include "app/statistics/chartparts.h"
#include "shell/historystats.h"

#include <QChartView>
#include <QDateTimeAxis>
#include <QLocale>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace keyloft::app {

CheckAccuracyPage::CheckAccuracyPage(QWidget *parent)
    : StatisticsPage(parent), m_views(new QStackedWidget),
      m_view(makeChartView(QStringLiteral("sessionChart"))),
      m_table(
          makeChartTable(QStringLiteral("sessionTable"), {tr("Time of the check"), tr("Score")}))
{
    m_views->addWidget(m_view);
    m_views->addWidget(m_table);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_views);
}

void CheckAccuracyPage::showTables(bool tables)
{
    m_views->setCurrentWidget(tables ? static_cast<QWidget *>(m_table) : m_view);
}

void CheckAccuracyPage::showRecords(const QList<shell::HistoryRecord> &records, int)
{
    QList<QPointF> scores;
    QList<QStringList> rows;
    for (const shell::CheckAccuracy &check : shell::accuracyOverTime(records)) {
        scores.append({double(check.time.toMSecsSinceEpoch()), check.percent()});
        rows.append({QLocale().toString(check.time.toLocalTime(), QLocale::ShortFormat),
                     tr("%1 %").arg(check.percent(), 0, 'f', 1)});
    }
    // An empty list has no first or last element to read, so an invalid QDateTime goes in instead
    // and leaves the axis without a range.
    QDateTimeAxis *time = timeAxis(tr("Time of the check"), QStringLiteral("dd MMM hh:mm"), 5,
                                   records.isEmpty() ? QDateTime() : records.constFirst().time,
                                   records.isEmpty() ? QDateTime() : records.constLast().time);
    const QString title = tr("Score of each check");
    drawScores(m_view->chart(), title, scores, time, tr("Score"), 7, tr("Score"));
    // Both calls read the chart as it is drawn, so they follow drawScores.
    keepReadable(m_view);
    nameAfterTitle(m_view);
    fillChartTable(m_table, title, rows);
}

} // namespace keyloft::app
