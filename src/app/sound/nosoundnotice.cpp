#include "app/sound/nosoundnotice.h"

#include "app/widgets/announcer.h"
#include "app/widgets/besidewindow.h"

#include <QEvent>
#include <QMessageBox>
#include <QScreen>

namespace keyloft::app {

namespace {

// The message, beside the window rather than over it: the user goes on copying into
// the text area and sending. It is placed when it is shown, once it has laid its text
// out and knows its size (which it keeps), and before it is on the screen; and again
// whenever the window moves or changes size, as when a window manager frames and
// centres the window a moment after the notice came up at the program's start.
class NoticeBox final : public QMessageBox
{
public:
    explicit NoticeBox(QWidget *window) : QMessageBox(window)
    {
        if (window)
            window->installEventFilter(this);
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        QMessageBox::showEvent(event);
        place();
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parent() && isVisible() &&
            (event->type() == QEvent::Move || event->type() == QEvent::Resize))
            place();
        return QMessageBox::eventFilter(watched, event);
    }

private:
    void place()
    {
        const QWidget *window = parentWidget();
        const QScreen *screen = window ? window->screen() : nullptr;
        if (!screen)
            return;
        // Until its own frame is there, the window's stands in for it.
        QMargins frame = frameMargins(*this);
        if (frame.isNull())
            frame = frameMargins(*window);
        const QRect windowFrame = window->frameGeometry();
        QRect work = childrenArea(*window, {"Memo", "Panel2", "btnStop"});
        if (work.isNull())
            work = windowFrame;
        const QRect placed = besideWindowClearOf(windowFrame, work, size().grownBy(frame),
                                                 screen->availableGeometry());
        setGeometry(placed - frame);
    }
};

} // namespace

void NoSoundNotice::soundLost(const QString &reason)
{
    tell(tr("No sound"),
         tr("Keyloft cannot play sound: %1.\n\nMorse goes on silently, with the same timing. "
            "Keyloft plays again as soon as the sound server is back.")
             .arg(reason),
         true);
}

// A message closed while sound was off opens again: the user was told that sound had
// gone, and is told that it is back.
void NoSoundNotice::soundBack()
{
    tell(tr("Sound is back"), tr("Keyloft plays sound again."), false);
}

void NoSoundNotice::tell(const QString &title, const QString &text, bool warning)
{
    if (!m_box) {
        m_box = new NoticeBox(m_window);
        m_box->setObjectName(QStringLiteral("noSoundNotice"));
        m_box->setStandardButtons(QMessageBox::Ok);
        m_box->setAttribute(Qt::WA_DeleteOnClose);
        // Not modal: a run goes on sending, and the window takes input, while it is up;
        // nor does it take the keyboard from a user who is copying into the window.
        m_box->setWindowModality(Qt::NonModal);
        m_box->setAttribute(Qt::WA_ShowWithoutActivating);
        // Never active, the message is not read out as a window: it is announced.
        new Announcer(m_box);
    }
    m_box->setIcon(warning ? QMessageBox::Warning : QMessageBox::Information);
    m_box->setWindowTitle(title);
    m_box->setText(text);
    m_box->findChild<Announcer *>()->announce(tr("%1. %2").arg(title, text));
    m_box->show();
}

} // namespace keyloft::app
