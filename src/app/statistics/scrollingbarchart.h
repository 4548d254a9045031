#pragma once

#include <QList>
#include <QScrollArea>
#include <QString>
#include <QStringList>

class QBarSet;
class QChartView;
class QValueAxis;

namespace keyloft::app {

// A chart of horizontal bars with a row of fixed height for each category, so that
// every category's label stays readable however many there are: the chart grows
// downwards and scrolls, never across. The categories run down the left, the values
// along the top, where the first rows are.
class ScrollingBarChart final : public QScrollArea
{
    Q_OBJECT

public:
    // What one drawing shows.
    struct Bars
    {
        QString title;
        QString categoryTitle;
        // From the bottom row up, as Qt lays horizontal bars out.
        QStringList categories;
        // Each with a value per category, the one listed first lowest in its row. The
        // chart takes them.
        QList<QBarSet *> sets;
        qreal barWidth = 0.8;
        // Along the top; the chart takes it.
        QValueAxis *values = nullptr;
        // The sets' names at the top, in the order of the bars from the top; else none.
        bool legend = false;
    };

    // name: the scroll area's object name; chartName: its chart view's.
    ScrollingBarChart(const QString &name, const QString &chartName, QWidget *parent = nullptr);

    QChartView *view() const { return m_view; }
    // Removes what is drawn.
    void clear();
    // Draws bars afresh, and holds the chart at a size where every text of it reads.
    void draw(const Bars &bars);

private:
    QChartView *m_view;
};

} // namespace keyloft::app
