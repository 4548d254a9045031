#include "app/practicemenu/chartparts.h"

#include <QChart>
#include <QChartView>
#include <QValueAxis>

namespace keyloft::app {

QChartView *makeChartView(const QString &name)
{
    auto *view = new QChartView(new QChart);
    view->setObjectName(name);
    view->setRenderHint(QPainter::Antialiasing);
    return view;
}

QValueAxis *percentAxis(const QString &title)
{
    auto *axis = new QValueAxis;
    axis->setRange(0, 100);
    axis->setLabelFormat(QStringLiteral("%d %"));
    axis->setTickCount(6);
    axis->setTitleText(title);
    return axis;
}

void clearChart(QChart *chart)
{
    chart->removeAllSeries();
    // A removed axis is the caller's to delete.
    for (QAbstractAxis *axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }
}

} // namespace keyloft::app
