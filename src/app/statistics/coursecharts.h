#pragma once

#include "app/statistics/statisticspage.h"
#include "shell/historyrecord.h"

#include <QList>

class QChartView;
class QStackedWidget;
class QTableWidget;

namespace keyloft::app {

// The Statistics window's page of the course: the lesson reached over time, and the
// accuracy of each lesson over all its checks. It has content only while the records
// shown hold a lesson, and wants the front when they hold nothing else.
class CourseCharts final : public StatisticsPage
{
    Q_OBJECT

public:
    explicit CourseCharts(QWidget *parent = nullptr);

    QString title() const override;
    void showRecords(const QList<shell::HistoryRecord> &records, int lastChecks) override;
    bool hasContent() const override { return m_hasLessons; }
    bool isPreferred() const override { return m_onlyLessons; }
    void showTables(bool tables) override;

private:
    bool m_hasLessons = false;
    bool m_onlyLessons = false;
    QStackedWidget *m_views;
    QChartView *m_lessonView;
    QChartView *m_accuracyView;
    QTableWidget *m_lessonTable;
    QTableWidget *m_accuracyTable;
};

} // namespace keyloft::app
