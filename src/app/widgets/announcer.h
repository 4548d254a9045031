#pragma once

#include <QStringList>
#include <QTimer>
#include <QWidget>

namespace keyloft::app {

// Says a sentence through the screen reader when the program has something to say on
// its own (a verdict, an answer, a lost sound), wherever the focus is. Qt 6.4 has no
// call for that; its AT-SPI bridge passes a widget's showing on as
// object:state-changed:showing, and Orca speaks a notification that shows, by its
// name. So the announcer holds a notification, named after the last sentence and
// hidden and shown again for each; in a hidden window the sentence is said when the
// window shows, and a window that hides takes the notification with it, so that the
// next showing repeats nothing. Sentences close together are said as one, once the one
// before has had time to be read: the reader reads the name after the event.
//
// The announcer is a pixel in the window's corner, out of every layout, that paints
// nothing and takes neither focus nor mouse. To a screen reader it is a window of its
// own: Orca says a notification of a dialog after the dialog and every label of it,
// the sentence among them, and one of a window alone.
class Announcer final : public QWidget
{
    Q_OBJECT

public:
    // window: the window whose sentences it says; it takes the announcer.
    explicit Announcer(QWidget *window);

    void announce(const QString &text);
    // The sentence last said, or waiting to be said.
    QString lastAnnouncement() const;
    // The notification a screen reader hears.
    QWidget *notification() const { return m_notification; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void say();

    QWidget *m_notification;
    QStringList m_waiting;
    QTimer m_reading;
};

} // namespace keyloft::app
