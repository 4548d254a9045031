#pragma once

#include <QString>

class QWidget;

namespace keyloft::app {

// Tells the user, once, that Morse goes on without sound: a message beside the
// window that does not hold up sending (it is not modal) and leaves the window as
// it is. Later reasons are not shown again.
class NoSoundNotice final
{
public:
    explicit NoSoundNotice(QWidget *window) : m_window(window) {}

    // reason: why there is no sound, as the audio engine says it.
    void show(const QString &reason);
    bool shown() const { return m_shown; }

private:
    QWidget *m_window;
    bool m_shown = false;
};

} // namespace keyloft::app
