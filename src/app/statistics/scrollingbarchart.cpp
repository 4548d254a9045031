#include "app/statistics/scrollingbarchart.h"

#include "app/statistics/chartparts.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QHorizontalBarSeries>
#include <QLegend>
#include <QScrollBar>
#include <QValueAxis>

namespace keyloft::app {

namespace {

// Height of one row: room for its label in the window's 8-point face, and for two bars
// that can be told apart.
constexpr int kBarRowHeight = 26;
// The chart's title, value axis and margins, and the legend's line when it shows.
constexpr int kBarChromeHeight = 130;
constexpr int kBarLegendHeight = 20;

} // namespace

ScrollingBarChart::ScrollingBarChart(const QString &name, const QString &chartName, QWidget *parent)
    : QScrollArea(parent), m_view(makeChartView(chartName))
{
    setObjectName(name);
    setWidget(m_view);
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void ScrollingBarChart::clear()
{
    clearChart(m_view->chart());
}

void ScrollingBarChart::draw(const Bars &bars)
{
    QChart *chart = m_view->chart();
    clearChart(chart);
    chart->setTitle(bars.title);
    auto *series = new QHorizontalBarSeries;
    for (QBarSet *set : bars.sets)
        series->append(set);
    series->setBarWidth(bars.barWidth);
    chart->addSeries(series);
    auto *categoryAxis = new QBarCategoryAxis;
    categoryAxis->append(bars.categories);
    categoryAxis->setTitleText(bars.categoryTitle);
    chart->addAxis(categoryAxis, Qt::AlignLeft);
    chart->addAxis(bars.values, Qt::AlignTop);
    series->attachAxis(categoryAxis);
    series->attachAxis(bars.values);
    if (bars.legend) {
        chart->legend()->show();
        chart->legend()->setAlignment(Qt::AlignTop);
        chart->legend()->setReverseMarkers(true);
    } else {
        chart->legend()->hide();
    }
    nameAfterTitle(m_view);
    // The area takes the focus, to scroll with the keys.
    setAccessibleName(bars.title);
    setAccessibleDescription(m_view->accessibleDescription());
    keepReadable(m_view, kBarChromeHeight + (bars.legend ? kBarLegendHeight : 0) +
                             kBarRowHeight * int(bars.categories.size()));
    // As wide as the chart, with its scroll bar: it never scrolls across.
    setMinimumWidth(m_view->minimumWidth() + verticalScrollBar()->sizeHint().width());
}

} // namespace keyloft::app
