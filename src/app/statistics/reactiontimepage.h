#pragma once

#include "app/statistics/statisticspage.h"

#include <QStringList>

class QLabel;
class QStackedWidget;
class QTableWidget;

namespace keyloft::app {

class ScrollingBarChart;

// Statistics of the character drills: how quickly each character was answered after
// its sound ended, slowest first. Horizontal bars, a row of fixed height per character
// that scrolls, as on the accuracy page; each label carries its figure. Without a
// drill among the records shown, a sentence says so in the chart's place.
class ReactionTimePage final : public StatisticsPage
{
    Q_OBJECT

public:
    explicit ReactionTimePage(QWidget *parent = nullptr);

    QString title() const override { return tr("Reaction t&ime"); }
    void showRecords(const QList<shell::HistoryRecord> &records, int lastChecks) override;
    bool isPreferred() const override { return m_onlyDrills; }
    std::optional<shell::HistoryRecord::RunKind> onlyKind() const override
    {
        return shell::HistoryRecord::RunKind::Drill;
    }

    void showTables(bool tables) override;
    // The characters on the chart, from the top (slowest first).
    QStringList chartedCharacters() const { return m_charted; }

private:
    QStackedWidget *m_stack;
    QLabel *m_emptyNote;
    ScrollingBarChart *m_chart;
    QTableWidget *m_table;
    bool m_tables = false;
    QStringList m_charted;
    bool m_onlyDrills = false;
};

} // namespace keyloft::app
