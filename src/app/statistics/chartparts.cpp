#include "app/statistics/chartparts.h"

#include <QBarCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCoreApplication>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QFontMetricsF>
#include <QGraphicsLayout>
#include <QGraphicsTextItem>
#include <QHeaderView>
#include <QLegend>
#include <QLineSeries>
#include <QLocale>
#include <QRegularExpression>
#include <QScatterSeries>
#include <QTableWidget>
#include <QTextDocument>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

namespace keyloft::app {

namespace {

// Qt Charts' own measures: between an axis' labels and its line, around an axis'
// title, and the margin of each text's box.
constexpr qreal kLabelPadding = 4;
constexpr qreal kTitlePadding = 2;
constexpr qreal kTextMargin = 0.5;
// The share of the chart's width (height) its axes at the sides (above and below) get.
constexpr qreal kAxisShare = 0.4;

// A text's box as Qt Charts measures it: rich text in a text item.
QSizeF chartTextSize(const QFont &font, const QString &text)
{
    QGraphicsTextItem item;
    item.document()->setDocumentMargin(kTextMargin);
    item.setFont(font);
    item.setHtml(text);
    return item.boundingRect().size();
}

// A value as an axis of that label format writes it (printf's, as Qt Charts uses it).
QString valueLabel(const QString &format, qreal value)
{
    static const QRegularExpression conversion(
        QStringLiteral("%[\\-\\+#\\s\\d\\.\\'lhjztL]*([dicuoxfegXFEG])"));
    const QRegularExpressionMatch match = conversion.match(format);
    if (!match.hasMatch())
        return QString::number(value);
    const QByteArray bytes = format.toLatin1();
    const QChar kind = match.captured(1).at(0);
    if (QStringLiteral("dicuoxX").contains(kind))
        return QString::asprintf(bytes.constData(), int(value));
    return QString::asprintf(bytes.constData(), value);
}

// The labels an axis draws at its ticks (or between them, for categories).
QStringList axisLabels(QAbstractAxis *axis, const QLocale &locale)
{
    if (auto *categories = qobject_cast<QBarCategoryAxis *>(axis))
        return categories->categories();
    QStringList labels;
    if (const auto *values = qobject_cast<const QValueAxis *>(axis)) {
        if (values->tickType() == QValueAxis::TicksDynamic && values->tickInterval() > 0) {
            const qreal interval = values->tickInterval();
            const qreal anchor = values->tickAnchor();
            for (qreal value = anchor - std::floor((anchor - values->min()) / interval) * interval;
                 value <= values->max(); value += interval)
                labels << valueLabel(values->labelFormat(), value);
        } else if (values->tickCount() > 1) {
            const qreal step = (values->max() - values->min()) / (values->tickCount() - 1);
            for (int i = 0; i < values->tickCount(); ++i)
                labels << valueLabel(values->labelFormat(), values->min() + i * step);
        }
    } else if (const auto *times = qobject_cast<const QDateTimeAxis *>(axis)) {
        const qint64 first = times->min().toMSecsSinceEpoch();
        const qint64 last = times->max().toMSecsSinceEpoch();
        for (int i = 0; i < times->tickCount() && times->tickCount() > 1; ++i) {
            const qint64 at = first + (last - first) * i / (times->tickCount() - 1);
            labels << locale.toString(QDateTime::fromMSecsSinceEpoch(at), times->format());
        }
    }
    return labels;
}

// What one side of the plot needs: the axes' depth there and how many there are.
struct Side
{
    qreal depth = 0;
    int axes = 0;
};

} // namespace

QChartView *makeChartView(const QString &name)
{
    auto *view = new QChartView(new QChart);
    view->setObjectName(name);
    view->setRenderHint(QPainter::Antialiasing);
    // A chart takes no keys: Tab passes it by, on to the controls and the tables.
    view->setFocusPolicy(Qt::NoFocus);
    view->viewport()->setFocusPolicy(Qt::NoFocus);
    return view;
}

void nameAfterTitle(QChartView *view)
{
    view->setAccessibleName(view->chart()->title());
    view->setAccessibleDescription(QCoreApplication::translate(
        "keyloft::app::StatisticsPage", "A chart; Show as tables gives its figures as a table"));
}

QTableWidget *makeChartTable(const QString &name, const QStringList &headers)
{
    auto *table = new QTableWidget(0, int(headers.size()));
    table->setObjectName(name);
    table->setHorizontalHeaderLabels(headers);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setTabKeyNavigation(false);
    return table;
}

void fillChartTable(QTableWidget *table, const QString &title, const QList<QStringList> &rows)
{
    table->setAccessibleName(title);
    table->clearContents();
    table->setRowCount(int(rows.size()));
    for (int row = 0; row < rows.size(); ++row) {
        for (int column = 0; column < rows.at(row).size(); ++column) {
            auto *item = new QTableWidgetItem(rows.at(row).at(column));
            // The figures line up on the right, as in any table of numbers.
            if (column > 0)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            table->setItem(row, column, item);
        }
    }
    if (!rows.isEmpty())
        table->setCurrentCell(0, 0);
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

QDateTimeAxis *timeAxis(const QString &title, const QString &format, int tickCount,
                        const QDateTime &first, const QDateTime &last)
{
    auto *axis = new QDateTimeAxis;
    axis->setFormat(format);
    axis->setTickCount(tickCount);
    axis->setTitleText(title);
    if (first.isValid()) {
        const QDateTime from = first.toLocalTime();
        axis->setRange(from.addSecs(-1800), std::max(last.toLocalTime(), from).addSecs(1800));
    }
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

void drawScores(QChart *chart, const QString &title, const QList<QPointF> &scores,
                QAbstractAxis *across, const QString &scoreTitle, qreal markerSize,
                const QString &lineName)
{
    auto *line = new QLineSeries;
    auto *points = new QScatterSeries;
    line->setName(lineName);
    points->setMarkerSize(markerSize);
    line->append(scores);
    points->append(scores);
    clearChart(chart);
    chart->setTitle(title);
    chart->addSeries(line);
    chart->addSeries(points);
    chart->legend()->hide();
    QValueAxis *percent = percentAxis(scoreTitle);
    chart->addAxis(across, Qt::AlignBottom);
    chart->addAxis(percent, Qt::AlignLeft);
    for (QAbstractSeries *series :
         {static_cast<QAbstractSeries *>(line), static_cast<QAbstractSeries *>(points)}) {
        series->attachAxis(across);
        series->attachAxis(percent);
    }
}

QSize readableChartSize(const QChart *chart)
{
    // Width and height the chart's content (inside its margins) needs.
    qreal width = 0;
    qreal headHeight = 0; // title and legend
    if (!chart->title().isEmpty()) {
        const QSizeF title = chartTextSize(chart->titleFont(), chart->title());
        width = title.width() + 1;
        headHeight += title.height() + 1;
    }
    QLegend *legend = chart->legend();
    if (legend->isVisible() && legend->isAttachedToChart()) {
        const QSizeF size = legend->effectiveSizeHint(Qt::PreferredSize);
        if (legend->alignment() & (Qt::AlignLeft | Qt::AlignRight))
            width += size.width();
        else
            headHeight += size.height();
        width = std::max(width, size.width());
    }

    Side left, right, top, bottom;
    qreal plotWidth = 0;      // what the axes below and above need between the side axes
    qreal plotHeight = 0;     // what those at the sides need between the others
    qreal overhangWidth = 0;  // half the first or last label of a horizontal axis
    qreal overhangHeight = 0; // half the top or bottom label of a vertical one
    qreal labelsHeight = 0;   // the height a vertical axis shares among its labels
    for (QAbstractAxis *axis : chart->axes()) {
        if (!axis->isVisible())
            continue;
        const bool category = qobject_cast<const QBarCategoryAxis *>(axis) != nullptr;
        const QStringList labels =
            axis->labelsVisible() ? axisLabels(axis, chart->locale()) : QStringList();
        QSizeF widest;
        QList<QSizeF> sizes;
        for (const QString &label : labels) {
            sizes << chartTextSize(axis->labelsFont(), label);
            widest = widest.expandedTo(sizes.constLast());
        }
        const bool titled = axis->isTitleVisible() && !axis->titleText().isEmpty();
        const QSizeF title =
            titled ? chartTextSize(axis->titleFont(), axis->titleText()) : QSizeF();
        const qreal titleDepth = titled ? title.height() + 2 * kTitlePadding : 0;
        const auto count = qreal(labels.size());
        if (axis->orientation() == Qt::Vertical) {
            // Labels, padding and title across, with Qt's pixel or two to spare.
            qreal depth = titleDepth + (category ? 1 : 2);
            if (!labels.isEmpty())
                depth += widest.width() + kLabelPadding + (category && titled ? kLabelPadding : 0);
            Side &side = axis->alignment() == Qt::AlignRight ? right : left;
            side.depth += depth;
            ++side.axes;
            // The title along the plot; each label clear of the next.
            plotHeight = std::max(plotHeight, title.width());
            if (!labels.isEmpty()) {
                plotHeight = std::max(plotHeight, category ? count * widest.height()
                                                           : (count - 1) * (widest.height() + 1));
                if (!category)
                    overhangHeight = std::max(overhangHeight, widest.height() / 2);
                // Qt gives each label its share of the axis' height (categories have a
                // slot more at either end), less padding above and below.
                labelsHeight = std::max(labelsHeight, (category ? count + 2 : count) *
                                                          (widest.height() + 2 * kLabelPadding));
            }
        } else {
            qreal depth = titleDepth + 1;
            if (!labels.isEmpty())
                depth += widest.height() + kLabelPadding;
            Side &side = axis->alignment() == Qt::AlignTop ? top : bottom;
            side.depth += depth;
            ++side.axes;
            plotWidth = std::max(plotWidth, title.width());
            if (!labels.isEmpty()) {
                // Qt gives each label its share of the whole width, less padding at
                // either side.
                width = std::max(width, count * (widest.width() + 2 * kLabelPadding));
                // On the ticks, a blank apart; between them for categories.
                const qreal blank = QFontMetricsF(axis->labelsFont()).horizontalAdvance(u' ');
                plotWidth =
                    std::max(plotWidth, (category ? count : count - 1) * (widest.width() + blank));
                if (!category) {
                    overhangWidth = std::max(
                        overhangWidth,
                        std::max(sizes.constFirst().width(), sizes.constLast().width()) / 2);
                }
            }
        }
    }

    // The side axes take no more than their share of the width, the others of the
    // height below the title and legend.
    const int sideAxes = left.axes + right.axes;
    for (const Side &side : {left, right}) {
        if (side.axes > 0)
            width = std::max(width, side.depth * sideAxes / (kAxisShare * side.axes));
    }
    width = std::max(width, std::max(left.depth, overhangWidth) + plotWidth +
                                std::max(right.depth, overhangWidth));
    const int levelAxes = top.axes + bottom.axes;
    qreal bodyHeight = labelsHeight;
    for (const Side &side : {top, bottom}) {
        if (side.axes > 0)
            bodyHeight = std::max(bodyHeight, side.depth * levelAxes / (kAxisShare * side.axes));
    }
    bodyHeight = std::max(bodyHeight, std::max(top.depth, overhangHeight) + plotHeight +
                                          std::max(bottom.depth, overhangHeight));

    // Around the content: the chart's margins and its layout's.
    qreal marginLeft = 0;
    qreal marginTop = 0;
    qreal marginRight = 0;
    qreal marginBottom = 0;
    chart->layout()->getContentsMargins(&marginLeft, &marginTop, &marginRight, &marginBottom);
    const QMargins margins = chart->margins();
    return {int(std::ceil(width + marginLeft + marginRight + margins.left() + margins.right())) + 1,
            int(std::ceil(headHeight + bodyHeight + marginTop + marginBottom + margins.top() +
                          margins.bottom())) +
                1};
}

void keepReadable(QChartView *view, int leastHeight)
{
    view->setMinimumSize(readableChartSize(view->chart()).expandedTo(QSize(0, leastHeight)));
}

} // namespace keyloft::app
