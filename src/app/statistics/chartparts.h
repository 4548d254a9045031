#pragma once

#include <QList>
#include <QPointF>
#include <QSize>
#include <QString>

class QAbstractAxis;
class QChart;
class QChartView;
class QDateTime;
class QDateTimeAxis;
class QTableWidget;
class QValueAxis;

namespace keyloft::app {

// Pieces the Statistics pages' charts share.

// A view with a chart of its own, antialiased, named name.
QChartView *makeChartView(const QString &name);
// Names view for a screen reader after its chart's title; called after each drawing.
void nameAfterTitle(QChartView *view);

// The figures of a chart as a table, for those who do not see the chart: read only, a
// column per header, walked cell by cell with the keyboard, as a screen reader does.
QTableWidget *makeChartTable(const QString &name, const QStringList &headers);
// Fills table afresh with rows, a text per cell, and names it title, as its chart.
void fillChartTable(QTableWidget *table, const QString &title, const QList<QStringList> &rows);

// An axis from 0 to 100 %, ticks every 20, titled title.
QValueAxis *percentAxis(const QString &title);

// An axis of dates and times, titled title, in format (QDateTime's), with tickCount
// ticks: from first to last, in local time, with half an hour more at either end, so
// that one time alone still has a span; no range while first is not valid.
QDateTimeAxis *timeAxis(const QString &title, const QString &format, int tickCount,
                        const QDateTime &first, const QDateTime &last);

// Removes the chart's series and axes and deletes them, for it to be drawn afresh.
void clearChart(QChart *chart);

// Draws chart afresh as scores against another value: a line through points of
// markerSize at each of scores (x, percent), across along the bottom (the chart takes
// it), the percentage up the left titled scoreTitle, and no legend. lineName: the
// line's name, for its tooltip and for those who read the series.
void drawScores(QChart *chart, const QString &title, const QList<QPointF> &scores,
                QAbstractAxis *across, const QString &scoreTitle, qreal markerSize,
                const QString &lineName = {});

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
