#include "app/mainwindow/desktopplacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace keyloft::app {

DesktopPlacement::DesktopPlacement(QWidget &window, const QSize &minimumOuter,
                                   std::function<QSize()> designSize)
    : QObject(&window), m_window(window), m_minimumOuter(minimumOuter),
      m_designSize(std::move(designSize))
{
    window.installEventFilter(this);
    updateMinimumSize();
}

QSize DesktopPlacement::minimumWindowSize(const QSize &frame, const QSize &minimumOuter,
                                          const QSize &designWindowSize)
{
    const QSize least = (minimumOuter - frame).expandedTo(QSize(0, 0));
    // A title bar makes a frame higher than it is wide.
    const bool titleBar = frame.height() > frame.width();
    return titleBar ? least : least.boundedTo(designWindowSize);
}

bool DesktopPlacement::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != &m_window)
        return false;
    switch (event->type()) {
    case QEvent::Show:
        if (!m_shown && !event->spontaneous()) {
            m_shown = true;
            centre();
        }
        followFrame();
        break;
    // Under X11 the frame's extents arrive as a property of the window, with no event
    // of their own; the manager's reparenting moves the window and activates it.
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowActivate:
    case QEvent::WindowStateChange:
        followFrame();
        break;
    default:
        break;
    }
    return false;
}

void DesktopPlacement::followFrame()
{
    const QSize frame = m_window.frameGeometry().size() - m_window.size();
    if (frame == m_frame)
        return;
    m_frame = frame;
    updateMinimumSize();
    if (m_shown && !m_centredInFrame && !frame.isNull()) {
        m_centredInFrame = true;
        centre();
    }
}

void DesktopPlacement::updateMinimumSize()
{
    m_window.setMinimumSize(minimumWindowSize(m_frame, m_minimumOuter, m_designSize()));
}

void DesktopPlacement::centre()
{
    const QScreen *screen =
        m_window.screen() ? m_window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect desktop = screen->virtualGeometry();
    const QSize outer = m_window.frameGeometry().size();
    m_window.move(desktop.x() + qMax(0, (desktop.width() - outer.width()) / 2),
                  desktop.y() + qMax(0, (desktop.height() - outer.height()) / 2));
}

} // namespace keyloft::app
