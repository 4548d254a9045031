/*
 * Draws two charts from the history records, the lesson reached as a stepped line over time and
 * the score of each lesson, each with a table of the same figures. showRecords rebuilds the charts
 * and tables together and sets the two flags behind hasContent and isPreferred, which therefore
 * describe the records of the latest call. showTables only flips the stack between the pair of
 * charts and the pair of tables, so the choice survives new records.
 */
#include "app/statistics/coursecharts.h"

#include "app/statistics/chartparts.h"
#include "shell/coursestats.h"

#include <QChart>
#include <QChartView>
#include <QDateTimeAxis>
#include <QHBoxLayout>
#include <QLineSeries>
#include <QLocale>
#include <QStackedWidget>
#include <QTableWidget>
#include <QValueAxis>
#include <algorithm>

namespace keyloft::app {

namespace {

constexpr int kCourseChartHeight = 200;

QChartView *makeView(const QString &name)
{
    QChartView *view = makeChartView(name);
    view->setMinimumHeight(kCourseChartHeight);
    view->chart()->legend()->hide();
    return view;
}

// An axis of lessons 0 to highest + 1 with ticks on whole lessons, five or so.
QValueAxis *lessonAxis(int highest)
{
    auto *axis = new QValueAxis;
    axis->setRange(0, highest + 1);
    axis->setLabelFormat(QStringLiteral("%d"));
    // Fixed ticks would divide the range evenly and fall between lessons: five of them over 0 to
    // 11 would stand at 2.75 and 5.5. Dynamic ticks count from the anchor in steps of the interval
    // instead.
    axis->setTickType(QValueAxis::TicksDynamic);
    axis->setTickAnchor(0);
    // Integer division keeps the step whole: highest 10 gives 15 / 5 = 3 and ticks at 0, 3, 6 and
    // 9; highest 1 gives 6 / 5 = 1.
    axis->setTickInterval(std::max(1, (highest + 5) / 5));
    return axis;
}

} // namespace

CourseCharts::CourseCharts(QWidget *parent)
    : StatisticsPage(parent), m_views(new QStackedWidget),
      m_lessonView(makeView(QStringLiteral("lessonChart"))),
      m_accuracyView(makeView(QStringLiteral("lessonAccuracyChart"))),
      m_lessonTable(makeChartTable(QStringLiteral("lessonTable"), {tr("Date"), tr("Lesson")})),
      m_accuracyTable(
          makeChartTable(QStringLiteral("lessonAccuracyTable"), {tr("Lesson"), tr("Score")}))
{
    setObjectName(QStringLiteral("courseCharts"));
    // The charts side by side, and their tables in their place.
    auto *charts = new QWidget;
    auto *chartRow = new QHBoxLayout(charts);
    chartRow->setContentsMargins(0, 0, 0, 0);
    chartRow->addWidget(m_lessonView);
    chartRow->addWidget(m_accuracyView);
    auto *tables = new QWidget;
    auto *tableRow = new QHBoxLayout(tables);
    tableRow->setContentsMargins(0, 0, 0, 0);
    tableRow->addWidget(m_lessonTable);
    tableRow->addWidget(m_accuracyTable);
    // showTables picks by index, so the charts must go in first, as 0, and the tables second, as
    // 1.
    m_views->addWidget(charts);
    m_views->addWidget(tables);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_views);
}

void CourseCharts::showTables(bool tables)
{
    m_views->setCurrentIndex(tables ? 1 : 0);
}

QString CourseCharts::title() const
{
    return tr("C&ourse");
}

void CourseCharts::showRecords(const QList<shell::HistoryRecord> &records, int /*lastChecks*/)
{
    const QList<shell::LessonReached> reached = shell::lessonReachedOverTime(records);
    m_hasLessons = !reached.isEmpty();
    // Without the first test an empty history would count as lessons only, since 0 equals 0.
    m_onlyLessons = m_hasLessons && reached.size() == records.size();

    // The lesson reached, a step at each new one.
    QChart *lessonChart = m_lessonView->chart();
    clearChart(lessonChart);
    lessonChart->setTitle(tr("Lesson reached"));
    auto *steps = new QLineSeries;
    // Starts at 1 so that the lesson axes still run from 0 to 2 when no lesson was reached.
    int highest = 1;
    QList<QStringList> reachedRows;
    for (const shell::LessonReached &point : reached) {
        const auto at = double(point.time.toMSecsSinceEpoch());
        // Repeats the previous lesson at the new time, so the line goes across and then straight
        // up: lesson 1 at t1 and lesson 2 at t2 become (t1, 1), (t2, 1), (t2, 2).
        if (!steps->points().isEmpty())
            steps->append(at, steps->points().constLast().y());
        steps->append(at, point.lesson);
        highest = std::max(highest, point.lesson);
        reachedRows.append({QLocale().toString(point.time.toLocalTime(), QLocale::ShortFormat),
                            QString::number(point.lesson)});
    }
    lessonChart->addSeries(steps);
    QDateTimeAxis *time = timeAxis(tr("Date of the lesson"), QStringLiteral("dd MMM"), 4,
                                   reached.isEmpty() ? QDateTime() : reached.constFirst().time,
                                   reached.isEmpty() ? QDateTime() : reached.constLast().time);
    QValueAxis *lessons = lessonAxis(highest);
    lessons->setTitleText(tr("Lesson"));
    lessonChart->addAxis(time, Qt::AlignBottom);
    lessonChart->addAxis(lessons, Qt::AlignLeft);
    // attachAxis works only once the series and the axis are both in the chart, hence after
    // addSeries and addAxis.
    steps->attachAxis(time);
    steps->attachAxis(lessons);

    // Accuracy per lesson, over all its checks: a point per lesson on a lesson axis,
    // whose numbers stay legible however many lessons there are.
    QList<QPointF> scores;
    QList<QStringList> scoreRows;
    for (const shell::LessonAccuracy &lesson : shell::accuracyPerLesson(records)) {
        scores.append({double(lesson.lesson), lesson.percent()});
        scoreRows.append(
            {QString::number(lesson.lesson), tr("%1 %").arg(lesson.percent(), 0, 'f', 1)});
    }
    // An axis belongs to one chart, so the second chart gets its own, with the same range from
    // highest.
    QValueAxis *lessonNumbers = lessonAxis(highest);
    lessonNumbers->setTitleText(tr("Lesson"));
    drawScores(m_accuracyView->chart(), tr("Score per lesson"), scores, lessonNumbers, tr("Score"),
               7);
    keepReadable(m_lessonView, kCourseChartHeight);
    keepReadable(m_accuracyView, kCourseChartHeight);
    nameAfterTitle(m_lessonView);
    nameAfterTitle(m_accuracyView);
    fillChartTable(m_lessonTable, lessonChart->title(), reachedRows);
    fillChartTable(m_accuracyTable, m_accuracyView->chart()->title(), scoreRows);
}

} // namespace keyloft::app
