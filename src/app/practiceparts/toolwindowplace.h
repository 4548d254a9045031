#pragma once

#include "app/widgets/besidewindow.h"

#include <QObject>
#include <QString>

class QWidget;

namespace keyloft::app {

// Where a window of the Practice menu opens: where the user left it last time, or else
// beside the main window, so that it covers neither the send buttons nor Stop. The
// place is kept in the Practice menu's own settings file, under its own key, whenever
// the window is hidden or the main window closes; the main settings file is not
// touched.
class ToolWindowPlace final : public QObject
{
    Q_OBJECT

public:
    // tool: the window to place, a child of main. key: its group in the settings file
    // at settingsPath ("CheckCopy").
    ToolWindowPlace(QWidget *tool, QWidget *main, QString settingsPath, QString key);

    // Puts the window in its place, before it is first shown.
    void place();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void keep() const;

    QWidget *m_tool;
    QWidget *m_main;
    const QString m_settingsPath;
    const QString m_key;
};

} // namespace keyloft::app
