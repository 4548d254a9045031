#pragma once

#include "app/statistics/statisticspage.h"

class QChartView;
class QTableWidget;

namespace keyloft::app {

// Statistics of the callsign races: the top speed of each race over time (the highest
// speed at which a callsign was copied right), and every race in a table, best first
// (by points), which holds the chart's figures too, for a screen reader to walk. It
// has content only while the records shown hold a race, and wants the front when they
// hold nothing else.
class RacePage final : public StatisticsPage
{
    Q_OBJECT

public:
    explicit RacePage(QWidget *parent = nullptr);

    QString title() const override { return tr("Race&s"); }
    void showRecords(const QList<shell::HistoryRecord> &records, int lastChecks) override;
    bool hasContent() const override { return m_hasRaces; }
    void showTables(bool tables) override;
    bool isPreferred() const override { return m_onlyRaces; }
    std::optional<shell::HistoryRecord::RunKind> onlyKind() const override
    {
        return shell::HistoryRecord::RunKind::Race;
    }

private:
    void fitTable();

    bool m_hasRaces = false;
    bool m_onlyRaces = false;
    QChartView *m_view;
    // The chart's figures, in its place when the window shows tables.
    QTableWidget *m_chartTable;
    // Every race, best first.
    QTableWidget *m_table;
};

} // namespace keyloft::app
