#include "app/widgets/besidewindow.h"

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

QRect besideWindowClearOf(const QRect &mainFrame, const QRect &work, QSize size,
                          const QRect &available, int gap)
{
    const QRect beside = besideWindow(mainFrame, work, size, size, available, gap);
    if (!beside.intersects(work) && beside.size() == size)
        return beside;
    const int left = std::max(available.left(),
                              std::min(mainFrame.left(), available.right() + 1 - size.width()));
    for (const int top : {mainFrame.bottom() + 1 + gap, mainFrame.top() - gap - size.height(),
                          work.bottom() + 1 + gap, work.top() - gap - size.height()}) {
        const QRect placed(QPoint(left, top), size);
        if (available.contains(placed) && !placed.intersects(work))
            return placed;
    }
    return beside;
}

QMargins frameMargins(const QWidget &window)
{
    const QRect frame = window.frameGeometry();
    const QRect inside = window.geometry();
    return {inside.left() - frame.left(), inside.top() - frame.top(),
            frame.right() - inside.right(), frame.bottom() - inside.bottom()};
}

QRect childrenArea(const QWidget &window, std::initializer_list<const char *> names)
{
    QRect area;
    for (const char *name : names) {
        if (const auto *child = window.findChild<QWidget *>(QLatin1String(name)))
            area |= QRect(child->mapToGlobal(QPoint(0, 0)), child->size());
    }
    return area;
}

} // namespace keyloft::app
