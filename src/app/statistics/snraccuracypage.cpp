#include "app/statistics/snraccuracypage.h"

#include "app/statistics/chartparts.h"
#include "shell/historystats.h"

#include <QChartView>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

namespace keyloft::app {

SnrAccuracyPage::SnrAccuracyPage(QWidget *parent)
    : StatisticsPage(parent), m_views(new QStackedWidget),
      m_view(makeChartView(QStringLiteral("snrChart"))),
      m_table(
          makeChartTable(QStringLiteral("snrTable"), {tr("Signal-to-noise ratio"), tr("Score")}))
{
    m_views->addWidget(m_view);
    m_views->addWidget(m_table);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_views);
}

void SnrAccuracyPage::showTables(bool tables)
{
    m_views->setCurrentWidget(tables ? static_cast<QWidget *>(m_table) : m_view);
}

void SnrAccuracyPage::showRecords(const QList<shell::HistoryRecord> &records, int)
{
    const QList<shell::SnrAccuracy> curve = shell::accuracyBySnr(records);
    m_hasContent = !curve.isEmpty();
    QList<QPointF> scores;
    QList<QStringList> rows;
    double lowest = -10;
    double highest = 30;
    for (const shell::SnrAccuracy &at : curve) {
        scores.append({at.snrDb(), at.percent()});
        rows.append(
            {tr("%1 dB").arg(at.snrDb(), 0, 'f', 1), tr("%1 %").arg(at.percent(), 0, 'f', 1)});
        lowest = std::min(lowest, at.snrDb());
        highest = std::max(highest, at.snrDb());
    }
    auto *ratio = new QValueAxis;
    ratio->setTitleText(tr("Signal-to-noise ratio (dB)"));
    // Whole steps of 5 dB from the lowest ratio to the highest, the usual range at least.
    ratio->setRange(std::floor(lowest / 5) * 5, std::ceil(highest / 5) * 5);
    ratio->setTickType(QValueAxis::TicksDynamic);
    ratio->setTickAnchor(0);
    ratio->setTickInterval(5);
    ratio->setLabelFormat(QStringLiteral("%+.0f"));
    const QString title = tr("Score against the signal-to-noise ratio");
    drawScores(m_view->chart(), title, scores, ratio, tr("Score"), 9, tr("Score"));
    keepReadable(m_view);
    nameAfterTitle(m_view);
    fillChartTable(m_table, title, rows);
}

} // namespace keyloft::app
