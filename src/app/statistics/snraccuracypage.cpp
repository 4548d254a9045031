#include "app/statistics/snraccuracypage.h"

#include "app/statistics/chartparts.h"
#include "shell/historystats.h"

#include <QChartView>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

namespace keyloft::app {

SnrAccuracyPage::SnrAccuracyPage(QWidget *parent)
    : StatisticsPage(parent), m_view(makeChartView(QStringLiteral("snrChart")))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
}

void SnrAccuracyPage::showRecords(const QList<shell::HistoryRecord> &records, int)
{
    const QList<shell::SnrAccuracy> curve = shell::accuracyBySnr(records);
    m_hasContent = !curve.isEmpty();
    QList<QPointF> scores;
    double lowest = -10;
    double highest = 30;
    for (const shell::SnrAccuracy &at : curve) {
        scores.append({at.snrDb(), at.percent()});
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
    drawScores(m_view->chart(), tr("Score against the signal-to-noise ratio"), scores, ratio,
               tr("Score"), 9, tr("Score"));
    keepReadable(m_view);
}

} // namespace keyloft::app
