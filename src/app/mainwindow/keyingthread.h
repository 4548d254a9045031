#pragma once

#include <memory>

namespace keyloft::keying {
class KeyingClock;
class ThreadedKeyer;
class SoundPosition;
} // namespace keyloft::keying

namespace keyloft::app {

class MainWindow;
class QtGuiThreadLink;

// Has the main window's runs keyed on a thread of their own, so that nothing the
// window thread does (a large paste, a window that takes long to build) can stretch a
// tone or a gap: the keying asks each run for its next character when its turn comes,
// and the screen follows the sound by the marks the keying leaves. For sound through
// a server only; the speaker ports and virtual clocks key as they are called.
class KeyingThread final
{
public:
    // clock: the tones and silences, keyed on the keying thread; sound: its time line,
    // which the window follows. Both must outlive this, and so must the window.
    KeyingThread(MainWindow &window, keying::KeyingClock &clock,
                 const keying::SoundPosition &sound);
    // The window keys as it is called again, following the sound without marks.
    ~KeyingThread();
    KeyingThread(const KeyingThread &) = delete;
    KeyingThread &operator=(const KeyingThread &) = delete;

    keying::ThreadedKeyer &keyer() { return *m_keyer; }

private:
    MainWindow &m_window;
    const keying::SoundPosition &m_sound;
    std::unique_ptr<QtGuiThreadLink> m_link;
    std::unique_ptr<keying::ThreadedKeyer> m_keyer;
};

} // namespace keyloft::app
