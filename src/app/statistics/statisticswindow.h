#pragma once

#include "shell/historyfile.h"
#include "shell/historyrecord.h"

#include <QDialog>
#include <QFutureWatcher>
#include <QList>
#include <QString>

class QCheckBox;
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

    // Reads the history file again, on a thread of its own, and redraws once it has
    // been read: a large history never holds up the window, nor a run's keying that
    // waits for it between elements. Until then the charts shown stay (or, at first,
    // a note says that the history is being read).
    void reload();
    // True from reload() until the history read has been drawn.
    bool isLoading() const { return m_reading; }

    // The characters on the chart, in its order (most missed first).
    QStringList chartedCharacters() const;

signals:
    // The history read by reload() has been drawn.
    void historyShown();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showHistory(const shell::HistoryReadResult &read);
    void redraw();
    QList<shell::HistoryRecord> shownRecords() const;
    void addPage(StatisticsPage *page);

    const QString m_historyPath;
    QFutureWatcher<shell::HistoryReadResult> m_loading;
    // From reload() until the reading has been drawn (the watcher's finished signal
    // comes a little after the reading itself has ended).
    bool m_reading = false;
    // reload() was called while a reading was under way: the file may have changed
    // since that reading began, so it is read once more.
    bool m_reloadPending = false;
    // Whether a history has been read and drawn since the window was made.
    bool m_everShown = false;
    QList<shell::HistoryRecord> m_records;
    // Why the file gave no records although it may hold some; empty if it was read.
    QString m_readError;
    // What the last reading has to say beside the counts; empty if nothing.
    QString m_readNote;

    QComboBox *m_kind;
    QSpinBox *m_lastChecks;
    // Every page's figures as tables in the place of its charts, for a screen reader.
    QCheckBox *m_tables;
    QLabel *m_summary;
    QStackedWidget *m_stack;
    QLabel *m_emptyNote;
    QTabWidget *m_tabs;
    CharacterAccuracyPage *m_characters;
    QList<StatisticsPage *> m_pages;
};

} // namespace keyloft::app
