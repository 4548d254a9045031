#pragma once

#include "app/statistics/statisticspage.h"

class QChartView;
class QStackedWidget;
class QTableWidget;

namespace keyloft::app {

// Statistics over time: the share each check copied right, at the time it was made.
class CheckAccuracyPage final : public StatisticsPage
{
    Q_OBJECT

public:
    explicit CheckAccuracyPage(QWidget *parent = nullptr);

    QString title() const override { return tr("Checks over &time"); }
    void showRecords(const QList<shell::HistoryRecord> &records, int lastChecks) override;
    void showTables(bool tables) override;

private:
    QStackedWidget *m_views;
    QChartView *m_view;
    QTableWidget *m_table;
};

} // namespace keyloft::app
