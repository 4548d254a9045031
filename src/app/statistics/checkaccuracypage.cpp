#include "app/statistics/checkaccuracypage.h"

#include "app/statistics/chartparts.h"
#include "shell/historystats.h"

#include <QChartView>
#include <QDateTimeAxis>
#include <QVBoxLayout>

namespace keyloft::app {

CheckAccuracyPage::CheckAccuracyPage(QWidget *parent)
    : StatisticsPage(parent), m_view(makeChartView(QStringLiteral("sessionChart")))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
}

void CheckAccuracyPage::showRecords(const QList<shell::HistoryRecord> &records, int)
{
    QList<QPointF> scores;
    for (const shell::CheckAccuracy &check : shell::accuracyOverTime(records))
        scores.append({double(check.time.toMSecsSinceEpoch()), check.percent()});
    QDateTimeAxis *time = timeAxis(tr("Time of the check"), QStringLiteral("dd MMM hh:mm"), 5,
                                   records.isEmpty() ? QDateTime() : records.constFirst().time,
                                   records.isEmpty() ? QDateTime() : records.constLast().time);
    drawScores(m_view->chart(), tr("Score of each check"), scores, time, tr("Score"), 7,
               tr("Score"));
    keepReadable(m_view);
}

} // namespace keyloft::app
