#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>
#include <initializer_list>

class QWidget;

namespace keyloft::app {

// Where a window opens beside the main window, so that the user keeps the text and
// the buttons in sight: the Practice menu's windows and the notice of lost sound.

// The frame of a window of size wanted beside the frame mainFrame within available:
// right of it where there is room for minimum, else left of it, else left of keepClear
// (the main window's send buttons and Stop) over the rest of the main window, else as
// far left as available allows; in each case level with the main window's top as far
// as available allows. Never smaller than minimum, the size at which everything in the
// window can be read, but where available is smaller. gap: space between the two.
QRect besideWindow(const QRect &mainFrame, const QRect &keepClear, QSize wanted, QSize minimum,
                   const QRect &available, int gap = 8);

// The frame of a window of a size it cannot be made smaller than near the frame
// mainFrame within available, over none of work (the main window's text area, send
// buttons and Stop): beside the main window as besideWindow() places a window, where
// there is room; else below it or above it, at its left edge; else below or above
// work, over the rest of the main window; else, where it cannot be clear of work, as
// besideWindow() places it. gap: space between the two.
QRect besideWindowClearOf(const QRect &mainFrame, const QRect &work, QSize size,
                          const QRect &available, int gap = 8);

// The frame a window manager gives window: its frame geometry less its own; none
// before the window has one.
QMargins frameMargins(const QWidget &window);

// The global rectangle that window's children of those object names cover together;
// a null one when it has none of them.
QRect childrenArea(const QWidget &window, std::initializer_list<const char *> names);

} // namespace keyloft::app
