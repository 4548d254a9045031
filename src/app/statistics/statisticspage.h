#pragma once

#include "shell/historyrecord.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <optional>

namespace keyloft::app {

// One tab of the Statistics window: a chart (or table) of what the history says. The
// window filters the records and hands each page the same list; a new chart is a new
// page, added in StatisticsWindow's constructor.
class StatisticsPage : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;

    // The tab's caption, with its access key.
    virtual QString title() const = 0;
    // Shows records (oldest first, at least one); lastChecks: how many of the latest
    // count as recent, 1 or more.
    virtual void showRecords(const QList<shell::HistoryRecord> &records, int lastChecks) = 0;
    // Whether the records last shown give the page anything to show; its tab is
    // hidden when not.
    virtual bool hasContent() const { return true; }
    // Whether the page should come to the front for the records last shown.
    virtual bool isPreferred() const { return false; }
    // The one kind of run the page is about, if it is about one: its tab is hidden
    // while the window shows runs of another kind only.
    virtual std::optional<shell::HistoryRecord::RunKind> onlyKind() const { return std::nullopt; }
    // Shows the page's figures as tables in the place of its charts (tables true), for
    // those who do not see the charts; the tables are kept filled either way.
    virtual void showTables(bool tables) = 0;
};

} // namespace keyloft::app
