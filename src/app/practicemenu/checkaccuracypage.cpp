#include "app/practicemenu/checkaccuracypage.h"

#include "app/practicemenu/chartparts.h"
#include "shell/historystats.h"

#include <QChart>
#include <QChartView>
#include <QDateTimeAxis>
#include <QLineSeries>
#include <QScatterSeries>
#include <QVBoxLayout>
#include <QValueAxis>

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
    auto *line = new QLineSeries;
    auto *points = new QScatterSeries;
    line->setName(tr("Score"));
    points->setMarkerSize(7);
    for (const shell::CheckAccuracy &check : shell::accuracyOverTime(records)) {
        const auto at = double(check.time.toMSecsSinceEpoch());
        line->append(at, check.percent());
        points->append(at, check.percent());
    }
    QChart *chart = m_view->chart();
    clearChart(chart);
    chart->setTitle(tr("Score of each check"));
    chart->addSeries(line);
    chart->addSeries(points);
    chart->legend()->hide();
    auto *time = new QDateTimeAxis;
    time->setFormat(QStringLiteral("dd MMM hh:mm"));
    time->setTickCount(5);
    time->setTitleText(tr("Time of the check"));
    if (!records.isEmpty()) {
        const QDateTime first = records.constFirst().time.toLocalTime();
        const QDateTime last = records.constLast().time.toLocalTime();
        // One check alone still gets a span to stand in.
        time->setRange(first.addSecs(-1800), std::max(last, first).addSecs(1800));
    }
    QValueAxis *percent = percentAxis(tr("Score"));
    chart->addAxis(time, Qt::AlignBottom);
    chart->addAxis(percent, Qt::AlignLeft);
    for (QAbstractSeries *series :
         {static_cast<QAbstractSeries *>(line), static_cast<QAbstractSeries *>(points)}) {
        series->attachAxis(time);
        series->attachAxis(percent);
    }
    keepReadable(m_view);
}

} // namespace keyloft::app
