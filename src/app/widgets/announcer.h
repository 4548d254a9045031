#pragma once

#include <QStringList>
#include <QTimer>
#include <QWidget>

namespace keyloft::app {

// Says a sentence through the screen reader when the program has something to say on
// its own (a verdict, an answer, a lost sound), wherever the focus is. Qt 6.4 has no
// call for that; its AT-SPI bridge passes a widget's showing on as
// object:state-changed:showing, and Orca speaks a notification that shows, by its
// name. So the announcer is a notification: a widget of its window out of every
// layout, a pixel in the corner that paints nothing and takes neither focus nor mouse,
// named after the last sentence, hidden and shown again for each. Sentences close together
// are said as one, once the one before has had time to be read: the reader reads the
// name after the event. In a hidden window the sentence is said when it shows; a
// window that hides takes the announcer with it, so that the next showing repeats
// nothing.
class Announcer final : public QWidget
{
    Q_OBJECT

public:
    // window: the window whose sentences it says; it takes the announcer.
    explicit Announcer(QWidget *window);

    void announce(const QString &text);
    // The sentence last said, or waiting to be said.
    QString lastAnnouncement() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void say();

    QStringList m_waiting;
    QTimer m_reading;
};

} // namespace keyloft::app
