#include "app/practicemenu/toolwindowplace.h"

#include "app/practicemenu/practicesettings.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace keyloft::app {

QRect besideWindow(const QRect &mainFrame, const QRect &keepClear, QSize wanted, QSize minimum,
                   const QRect &available, int gap)
{
    wanted = wanted.expandedTo(minimum);
    const int height = std::min(wanted.height(), available.height());
    const int top =
        std::max(available.top(), std::min(mainFrame.top(), available.bottom() + 1 - height));
    const int roomRight = available.right() - mainFrame.right() - gap;
    if (roomRight >= minimum.width())
        return {mainFrame.right() + 1 + gap, top, std::min(wanted.width(), roomRight), height};
    const int roomLeft = mainFrame.left() - gap - available.left();
    if (roomLeft >= minimum.width()) {
        const int width = std::min(wanted.width(), roomLeft);
        return {mainFrame.left() - gap - width, top, width, height};
    }
    const int roomBeforeButtons = keepClear.left() - gap - available.left();
    if (roomBeforeButtons >= minimum.width()) {
        const int width = std::min(wanted.width(), roomBeforeButtons);
        return {keepClear.left() - gap - width, top, width, height};
    }
    // Wider than the room before the buttons: over as little of them as it can.
    return {available.left(), top, std::min(wanted.width(), available.width()), height};
}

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
    const QMargins frame(m_main->geometry().left() - mainFrame.left(),
                         m_main->geometry().top() - mainFrame.top(),
                         mainFrame.right() - m_main->geometry().right(),
                         mainFrame.bottom() - m_main->geometry().bottom());
    const QSize extra(frame.left() + frame.right(), frame.top() + frame.bottom());
    // The send buttons and Stop, which a window over the main one must leave clear.
    QRect keepClear;
    for (const char *name : {"Panel2", "btnStop"}) {
        if (const auto *control = m_main->findChild<QWidget *>(QLatin1String(name)))
            keepClear |= QRect(control->mapToGlobal(QPoint(0, 0)), control->size());
    }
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
