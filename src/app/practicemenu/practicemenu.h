#pragma once

#include <QCoreApplication>

class QAction;
class QMainWindow;
class QMenu;

namespace keyloft::app {

// The Practice menu, placed before Help: the tools beside the window's own sending, a
// beginner's path first (the course, the drill, practice text and the band to hear it
// through), then checking a copy, its statistics, practice that adapts to them, and
// export as sound. The window's own menus are left exactly as they are.
struct PracticeMenu
{
    Q_DECLARE_TR_FUNCTIONS(keyloft::app::PracticeMenu)

public:
    // Adds the menu to window's menu bar, before before (its Help menu).
    PracticeMenu(QMainWindow *window, QMenu *before);

    QMenu *menu = nullptr;
    // Lessons by the Koch method in a window of their own.
    QAction *course = nullptr;
    QAction *drill = nullptr;
    // Practice material written into the text area, in a window of its own.
    QAction *practiceText = nullptr;
    // The same material sounded with its text hidden, copied and checked at the end.
    QAction *blindCopy = nullptr;
    // Callsigns one at a time, typed and logged, faster with each one right.
    QAction *callsignRace = nullptr;
    // Several stations calling at once, worked one by one, in a window of their own.
    QAction *pileup = nullptr;
    // Noise, fading, a second station and a fist for everything the program sounds.
    QAction *bandConditions = nullptr;
    QAction *checkCopy = nullptr;
    QAction *statistics = nullptr;
    // Checkable: Letters and Mixed draw the characters most often missed more often.
    QAction *adaptive = nullptr;
    QAction *exportSound = nullptr;
    // A short guide to the menu, in a window of its own.
    QAction *guide = nullptr;
};

} // namespace keyloft::app
