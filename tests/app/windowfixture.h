#pragma once

#include "app/controls/windowhost.h"
#include "app/mainwindow/mainwindow.h"
#include "app/textarea/memoadapter.h"
#include "keying/virtualclock.h"

#include <QColor>
#include <QString>
#include <QTemporaryDir>
#include <memory>

// The main window as the GUI tests drive it, on a virtual clock that also processes
// its events between elements. A test class derives from it next to QObject.
class WindowFixture
{
protected:
    // A fresh window with its controls as designed, shown. False when it did not
    // become active in time.
    [[nodiscard]] bool openWindow();
    // A fresh window started as the program starts it: the settings file at
    // settingsPath read (none when empty), FormCreate, shown. False when it did not
    // become active (or, with waitActive false, exposed) in time.
    [[nodiscard]] bool startWindow(const QString &settingsPath, bool waitActive = true);
    // Creates the window on a fresh clock without starting or showing it; with
    // keepData, in the data folder of the window before (as the next start would).
    void createWindow(bool keepData = false);
    // Destroys the window, then its clock.
    void closeWindow();

    keyloft::app::MainWindow &window() const { return *m_window; }
    keyloft::app::WindowHost &host() const { return m_window->host(); }
    keyloft::app::MemoAdapter &memoAdapter() const { return m_window->host().memo(); }
    keyloft::keying::VirtualClock &clock() const { return *m_clock; }

    // The window's child of that object name; the test ends at once without one.
    template <typename T = QWidget> T *child(const QString &name) const
    {
        T *found = m_window->findChild<T *>(name);
        if (!found)
            qFatal("no child %s", qPrintable(name));
        return found;
    }
    // What the user sees of the runs' state: the lamp's colour, and whether the send
    // buttons and the File menu take clicks.
    QColor busyLampColor() const;
    bool sendPanelEnabled() const;
    bool fileMenuEnabled() const;
    // Sets the text area's face and size as the settings file would.
    void setTextFont(const QString &face, int points) const;

    // The user's data folder while the window lives: the Practice menu's files go
    // there, never into the home folder of whoever runs the tests.
    std::unique_ptr<QTemporaryDir> m_dataHome;
    std::unique_ptr<keyloft::keying::VirtualClock> m_clock;
    std::unique_ptr<keyloft::app::MainWindow> m_window;
};
