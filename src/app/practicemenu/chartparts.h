#pragma once

#include <QString>

class QChart;
class QChartView;
class QValueAxis;

namespace keyloft::app {

// Pieces the Statistics pages' charts share.

// A view with a chart of its own, antialiased, named name.
QChartView *makeChartView(const QString &name);

// An axis from 0 to 100 %, ticks every 20, titled title.
QValueAxis *percentAxis(const QString &title);

// Removes the chart's series and axes and deletes them, for it to be drawn afresh.
void clearChart(QChart *chart);

} // namespace keyloft::app
