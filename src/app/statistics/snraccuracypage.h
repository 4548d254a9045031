#pragma once

#include "app/statistics/statisticspage.h"

class QChartView;
class QStackedWidget;
class QTableWidget;

namespace keyloft::app {

// Statistics against the band's noise: the share copied right at each signal-to-noise
// ratio the checks were heard at, so that the learner sees how far down into the
// noise they copy. Shown only when some check was heard through noise.
class SnrAccuracyPage final : public StatisticsPage
{
    Q_OBJECT

public:
    explicit SnrAccuracyPage(QWidget *parent = nullptr);

    QString title() const override { return tr("Against &noise"); }
    void showRecords(const QList<shell::HistoryRecord> &records, int lastChecks) override;
    bool hasContent() const override { return m_hasContent; }
    void showTables(bool tables) override;

private:
    QStackedWidget *m_views;
    QChartView *m_view;
    QTableWidget *m_table;
    bool m_hasContent = false;
};

} // namespace keyloft::app
