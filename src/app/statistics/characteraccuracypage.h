#pragma once

#include "app/statistics/statisticspage.h"

#include <QStringList>

class QStackedWidget;
class QTableWidget;

namespace keyloft::app {

class ScrollingBarChart;

// Statistics, per character: the accuracy over the recent checks and over all time,
// most missed first. Horizontal bars, a row of fixed height per character, so that
// every character's label stays readable however many there are: the chart grows
// downwards and scrolls. Each label carries the figures, so that 0 % shows too.
class CharacterAccuracyPage final : public StatisticsPage
{
    Q_OBJECT

public:
    explicit CharacterAccuracyPage(QWidget *parent = nullptr);

    QString title() const override { return tr("&Characters"); }
    void showRecords(const QList<shell::HistoryRecord> &records, int lastChecks) override;

    void showTables(bool tables) override;
    // The characters on the chart, from the top (most missed first).
    QStringList chartedCharacters() const { return m_charted; }

private:
    QStackedWidget *m_views;
    ScrollingBarChart *m_chart;
    QTableWidget *m_table;
    QStringList m_charted;
};

} // namespace keyloft::app
