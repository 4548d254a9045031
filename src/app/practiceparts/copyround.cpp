#include "app/practiceparts/copyround.h"

#include "practice/courselesson.h"

#include <QDialog>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <utility>

namespace keyloft::app {

CopyRound::CopyRound(keying::SampleClock &clock, QDialog &window, QPlainTextEdit &copy)
    : QObject(&window), m_window(window), m_copy(copy), m_player(clock, m_link)
{
    m_copy.installEventFilter(this);
    m_quietTimer.setSingleShot(true);
    connect(&m_quietTimer, &QTimer::timeout, this, &CopyRound::finishCopy);
    // Whatever changes the copy (a key, a paste with the mouse) is writing.
    connect(&m_copy, &QPlainTextEdit::textChanged, this, [this] {
        if (isAwaitingCopy())
            m_quietTimer.start();
    });
}

void CopyRound::play(const practice::CourseLesson &lesson, const QString &text,
                     const std::optional<practice::HeadCopy> &headCopy)
{
    if (isUnderWay())
        return;
    m_copy.setFocus();
    emit underWayChanged(true);
    m_player.play(
        lesson, text, [this](const practice::LessonPlayer::Sounded &sounded) { played(sounded); },
        headCopy);
}

void CopyRound::say(const std::string &text, int leadMs, bool throughBand,
                    std::function<void()> said)
{
    m_player.say(text, leadMs, throughBand, std::move(said));
}

void CopyRound::played(const practice::LessonPlayer::Sounded &heard)
{
    Sounded sounded{heard.sent, heard.stoppedEarly};
    // A text heard whole waits for the learner to finish writing; one stopped is
    // checked at once, and so is any text when the window is closing.
    if (!sounded.stoppedEarly && !sounded.sent.isEmpty() && !m_closeAfterStop) {
        m_awaiting = std::move(sounded);
        m_quietTimer.start();
        emit awaitingCopy();
        m_copy.setFocus();
        return;
    }
    end(sounded);
    closeIfAsked();
}

void CopyRound::audition(const practice::CourseLesson &lesson, const QString &text,
                         std::function<void()> heard)
{
    if (isUnderWay())
        return;
    emit underWayChanged(true);
    m_player.play(lesson, text, [this, heard = std::move(heard)](const auto &) {
        emit underWayChanged(false);
        closeIfAsked();
        if (heard)
            heard();
    });
}

void CopyRound::closeIfAsked()
{
    if (m_closeAfterStop) {
        m_closeAfterStop = false;
        m_window.close();
    }
}

void CopyRound::end(const Sounded &sounded)
{
    emit underWayChanged(false);
    emit ended(sounded);
    m_copy.setFocus();
}

void CopyRound::finishCopy()
{
    if (!m_awaiting)
        return;
    m_quietTimer.stop();
    end(*std::exchange(m_awaiting, std::nullopt));
}

void CopyRound::stop()
{
    if (isAwaitingCopy()) {
        finishCopy();
        return;
    }
    m_player.requestStop();
}

bool CopyRound::escape()
{
    if (!isUnderWay())
        return false;
    stop();
    return true;
}

bool CopyRound::holdClose()
{
    if (isPlaying()) {
        stop();
        m_closeAfterStop = true;
        return true;
    }
    // A text heard whole is checked and kept before the window goes.
    finishCopy();
    return false;
}

bool CopyRound::eventFilter(QObject *watched, QEvent *event)
{
    // Enter in the copy box starts a round when none is under way, and checks the copy
    // when the text has ended; while it sounds it is a line break like any other. Any
    // other key after the end is writing: the check waits its quiet time again.
    if (watched == &m_copy && event->type() == QEvent::KeyPress && !isPlaying()) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            key->modifiers() == Qt::NoModifier) {
            if (isAwaitingCopy())
                finishCopy();
            else
                emit startRequested();
            return true;
        }
        if (isAwaitingCopy())
            m_quietTimer.start();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace keyloft::app
