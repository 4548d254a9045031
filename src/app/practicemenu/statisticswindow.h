#pragma once

#include "shell/historyrecord.h"

#include <QDialog>
#include <QList>
#include <QString>

class QComboBox;
class QLabel;
class QSpinBox;
class QStackedWidget;
class QTabWidget;

namespace keyloft::app {

class CharacterAccuracyPage;
class StatisticsPage;

// Practice > Statistics...: what the history of checked copies says, a tab per chart
// (StatisticsPage). Read afresh from the history file each time the window is shown;
// a damaged file shows what is intact of it. Without a check to show, the charts give
// way to a sentence that says why: no checks yet, none of the chosen kind, or the
// file's name and the system's reason when it cannot be read.
class StatisticsWindow final : public QDialog
{
    Q_OBJECT

public:
    StatisticsWindow(QString historyPath, QWidget *parent = nullptr);

    // Reads the history file again and redraws.
    void reload();

    // The characters on the chart, in its order (most missed first).
    QStringList chartedCharacters() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void redraw();
    QList<shell::HistoryRecord> shownRecords() const;
    void addPage(StatisticsPage *page);

    const QString m_historyPath;
    QList<shell::HistoryRecord> m_records;
    // Why the file gave no records although it may hold some; empty if it was read.
    QString m_readError;
    // What the last reading has to say beside the counts; empty if nothing.
    QString m_readNote;

    QComboBox *m_kind;
    QSpinBox *m_lastChecks;
    QLabel *m_summary;
    QStackedWidget *m_stack;
    QLabel *m_emptyNote;
    QTabWidget *m_tabs;
    CharacterAccuracyPage *m_characters;
    QList<StatisticsPage *> m_pages;
};

} // namespace keyloft::app
