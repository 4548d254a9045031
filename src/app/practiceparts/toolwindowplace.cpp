#include "app/practiceparts/toolwindowplace.h"

#include "app/practiceparts/practicesettings.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>

namespace keyloft::app {

ToolWindowPlace::ToolWindowPlace(QWidget *tool, QWidget *main, QString settingsPath, QString key)
    : QObject(tool), m_tool(tool), m_main(main), m_settingsPath(std::move(settingsPath)),
      m_key(std::move(key))
{
    m_tool->installEventFilter(this);
    m_main->installEventFilter(this);
}

void ToolWindowPlace::place()
{
    const QByteArray kept = PracticeSettings(m_settingsPath).windowGeometry(m_key);
    if (!kept.isEmpty() && m_tool->restoreGeometry(kept))
        return;
    const QScreen *screen = m_main->screen();
    if (!screen)
        return;
    // The tool's frame is not there before it is shown: the main window's stands in.
    const QRect mainFrame = m_main->frameGeometry();
    const QMargins frame = frameMargins(*m_main);
    const QSize extra(frame.left() + frame.right(), frame.top() + frame.bottom());
    // The send buttons and Stop, which a window over the main one must leave clear.
    QRect keepClear = childrenArea(*m_main, {"Panel2", "btnStop"});
    if (keepClear.isNull())
        keepClear = mainFrame;
    // Never smaller than the size at which everything in it can be read: its layout's
    // least size, which its controls and charts ask for.
    const QSize readable = m_tool->minimumSizeHint().expandedTo(m_tool->minimumSize());
    const QRect placed = besideWindow(mainFrame, keepClear, m_tool->size() + extra,
                                      readable + extra, screen->availableGeometry());
    m_tool->setGeometry(placed - frame);
}

bool ToolWindowPlace::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == m_tool && event->type() == QEvent::Hide) ||
        (watched == m_main && event->type() == QEvent::Close && m_tool->isVisible()))
        keep();
    return false;
}

void ToolWindowPlace::keep() const
{
    PracticeSettings(m_settingsPath).setWindowGeometry(m_key, m_tool->saveGeometry());
}

} // namespace keyloft::app
