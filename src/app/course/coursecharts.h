#pragma once

#include "shell/historyrecord.h"

#include <QList>
#include <QTabWidget>

class QChartView;

namespace keyloft::app {

// The Statistics window's charts of the course on a page of their own, beside the
// page of the window's chart of each check (taken in): the lesson reached over time,
// and the accuracy of each lesson over all its checks. The course's page is there only
// while the records shown hold a lesson, and comes to the front when they hold
// nothing else.
class CourseCharts final : public QTabWidget
{
    Q_OBJECT

public:
    explicit CourseCharts(QWidget *checksChart, QWidget *parent = nullptr);

    void showRecords(const QList<shell::HistoryRecord> &records);

private:
    QWidget *m_coursePage;
    QChartView *m_lessonView;
    QChartView *m_accuracyView;
};

} // namespace keyloft::app
