#pragma once

#include <QSize>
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

// The least size of a view of chart at which Qt Charts draws every text of it whole
// and apart: its title and legend, and each axis' title and labels, in their own
// fonts. Qt Charts gives the axes at the sides at most two fifths of the width, those
// above and below two fifths of the height; cuts a text short ("...") that has less
// room than it needs; and lays the labels of a horizontal axis out on their ticks,
// where they run together unless the ticks are a blank wider apart than the labels.
QSize readableChartSize(const QChart *chart);

// Holds view at least at the size its chart, as drawn now, can be read at, and at least
// leastHeight high. Called after each drawing.
void keepReadable(QChartView *view, int leastHeight = 0);

} // namespace keyloft::app
