#pragma once

#include <QObject>
#include <QSize>
#include <functional>

class QWidget;

namespace keyloft::app {

// Centres a top-level window on the whole desktop when it is first shown, and keeps
// its least size, both by the outer size: frame, title bar and menu bar included.
// A window manager's frame is known only some time after the window is mapped, so the
// window is centred again once, when a frame first appears, and the least size is
// counted again whenever the frame changes. The position is not kept anywhere.
class DesktopPlacement final : public QObject
{
    Q_OBJECT

public:
    // minimumOuter: least outer size in pixels; designSize: the window's size at design
    // (client area with menu bar), which bounds the least size where there is no frame.
    DesktopPlacement(QWidget &window, const QSize &minimumOuter, std::function<QSize()> designSize);

    // The least size of the window itself (without frame) for a frame of the given
    // width and height. Where the platform draws no title bar (no window manager, the
    // offscreen platform), the least outer size, which presumes one, would hold the
    // window above its design size: there the design size bounds it.
    static QSize minimumWindowSize(const QSize &frame, const QSize &minimumOuter,
                                   const QSize &designWindowSize);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Q_DISABLE_COPY_MOVE(DesktopPlacement)

    void followFrame();
    void updateMinimumSize();
    void centre();

    QWidget &m_window;
    const QSize m_minimumOuter;
    const std::function<QSize()> m_designSize;
    QSize m_frame;
    bool m_shown = false;
    bool m_centredInFrame = false;
};

} // namespace keyloft::app
