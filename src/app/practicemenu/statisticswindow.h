#pragma once

#include "shell/historyrecord.h"

#include <QDialog>
#include <QList>
#include <QString>

class QChart;
class QChartView;
class QComboBox;
class QLabel;
class QSpinBox;

namespace keyloft::app {

class CourseCharts;

// Practice > Statistics...: what the history of checked copies says. Per character,
// the accuracy over the last checks and over all time, most missed first; and the
// accuracy of each check over time. Read afresh from the history file each time the
// window is shown; a damaged file shows what is intact of it.
class StatisticsWindow final : public QDialog
{
    Q_OBJECT

public:
    StatisticsWindow(QString historyPath, QWidget *parent = nullptr);

    // Reads the history file again and redraws.
    void reload();

    // The characters on the chart, in its order (most missed first).
    QStringList chartedCharacters() const { return m_charted; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void redraw();
    QList<shell::HistoryRecord> shownRecords() const;

    const QString m_historyPath;
    QList<shell::HistoryRecord> m_records;
    // What the last reading of the file has to say beside the counts; empty if nothing.
    QString m_readNote;
    QStringList m_charted;

    QComboBox *m_kind;
    QSpinBox *m_lastChecks;
    QLabel *m_summary;
    QChartView *m_characterView;
    QChartView *m_sessionView;
    CourseCharts *m_courseCharts = nullptr;
};

} // namespace keyloft::app
