#pragma once

#include <QObject>
#include <QRect>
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

// The frame of a window of size wanted beside the frame mainFrame within available:
// right of it where there is room for minimum, else left of it, else left of keepClear
// (the main window's send buttons and Stop) over the rest of the main window, else as
// far left as available allows; in each case level with the main window's top as far
// as available allows. Never smaller than minimum, the size at which everything in the
// window can be read, but where available is smaller. gap: space between the two.
QRect besideWindow(const QRect &mainFrame, const QRect &keepClear, QSize wanted, QSize minimum,
                   const QRect &available, int gap = 8);

} // namespace keyloft::app
