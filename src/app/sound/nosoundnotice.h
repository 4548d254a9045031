#pragma once

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

namespace keyloft::app {

// Tells the user when Morse goes on without sound, and when the sound is back: a
// message beside the window that does not hold up sending (it is not modal), takes
// no focus from the window, and leaves it as it is. While sound is off it says why;
// once sound is back, the same message says so.
class NoSoundNotice final : public QObject
{
    Q_OBJECT

public:
    explicit NoSoundNotice(QWidget *window) : m_window(window) {}

    // reason: why there is no sound, as the audio engine says it.
    void soundLost(const QString &reason);
    void soundBack();
    // The message, while it is open; nullptr otherwise.
    QMessageBox *message() const { return m_box; }

private:
    void tell(const QString &title, const QString &text, bool warning);

    QWidget *m_window;
    QPointer<QMessageBox> m_box;
};

} // namespace keyloft::app
