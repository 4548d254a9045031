#pragma once

#include "app/sound/qtguithreadlink.h"
#include "practice/lessonplayer.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <optional>
#include <string>

class QDialog;
class QPlainTextEdit;

namespace keyloft::keying {
class SampleClock;
}

namespace keyloft::practice {
struct CourseLesson;
}

namespace keyloft::app {

// The round of a window that sounds a text the learner does not see while they type
// what they hear into its copy box, and then checks the copy: the course's and Blind
// Copy's. Enter in the copy box asks for a start when nothing is under way
// (startRequested), and checks a copy that awaits its end; while the text sounds it is
// a line break like any other. Stop (the window's Escape) ends the sound before its
// next character, and a text stopped early is checked at once. After the last
// character the check waits for the learner to finish writing: until Enter, or until
// the quiet time passes with no key (each key and each change of the copy starts it
// again). Closing the window stops the sound and checks what was sent first. The text
// sounds while the window's event loop goes on: each step of the round follows from
// the end of the sound.
class CopyRound final : public QObject
{
    Q_OBJECT

public:
    // What sounded: each character whose sound had begun, a blank for each break; and
    // whether it was stopped before every character of its text had begun to sound.
    struct Sounded
    {
        QString sent;
        bool stoppedEarly = false;
    };

    // window: the dialog that holds copy, closed after a stop that a close asked for.
    CopyRound(keying::SampleClock &clock, QDialog &window, QPlainTextEdit &copy);

    // Starts text sounding at the lesson's speeds and pitch and returns; once it has
    // sounded, the round awaits the last of the copy, or, stopped early or closing, has
    // it checked at once. With headCopy, each group is spoken after it.
    void play(const practice::CourseLesson &lesson, const QString &text,
              const std::optional<practice::HeadCopy> &headCopy = std::nullopt);
    // Starts text sounding for the learner to hear, with nothing to copy or check, and
    // returns: the round is under way while it sounds, and Stop or Escape ends it before
    // its next character; heard is called once it has ended. Nothing when a round is
    // under way.
    void audition(const practice::CourseLesson &lesson, const QString &text,
                  std::function<void()> heard);
    // The voice that speaks, which must outlive the round; none by default.
    void setVoice(speech::SpeechRenderer *voice) { m_player.setVoice(voice); }
    // Says text after leadMs of silence, after anything that sounds (see
    // LessonPlayer::say); said is called once it has been said.
    void say(const std::string &text, int leadMs, bool throughBand, std::function<void()> said);
    // Stops a sounding text before its next character; checks at once a copy that
    // awaits its end.
    void stop();
    // Checks a copy that awaits its end now; nothing otherwise.
    void finishCopy();

    bool isPlaying() const { return m_player.isPlaying(); }
    // The text has sounded to its end, and the check waits for the copy's last
    // characters.
    bool isAwaitingCopy() const { return m_awaiting.has_value(); }
    // Sounding, or awaiting the copy: nothing may change the round until it is checked.
    bool isUnderWay() const { return isPlaying() || isAwaitingCopy(); }
    // How long the check waits for a key after the end; for the next wait.
    void setQuietSeconds(int seconds) { m_quietTimer.setInterval(seconds * 1000); }
    int quietSeconds() const { return m_quietTimer.interval() / 1000; }

    // For the window's reject(): Escape stops a round under way (true), or closes
    // the window as in any dialog (false).
    bool escape();
    // For the window's closeEvent(): true while the text sounds, which is stopped and
    // the window closed after its check; else a copy that awaits its end is checked
    // and kept before the window goes.
    bool holdClose();

signals:
    // Enter in the copy box with nothing under way.
    void startRequested();
    // A round began (true) or was checked (false); see isUnderWay().
    void underWayChanged(bool underWay);
    // The text sounded whole; the check awaits the last of the copy.
    void awaitingCopy();
    // Check the copy against what sounded.
    void ended(const keyloft::app::CopyRound::Sounded &sounded);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The text of play() has sounded.
    void played(const practice::LessonPlayer::Sounded &sounded);
    void end(const Sounded &sounded);
    // Closes the window once the sound a close stopped has ended.
    void closeIfAsked();

    QDialog &m_window;
    QPlainTextEdit &m_copy;
    QtGuiThreadLink m_link;
    practice::LessonPlayer m_player;
    std::optional<Sounded> m_awaiting;
    QTimer m_quietTimer;
    bool m_closeAfterStop = false;
};

} // namespace keyloft::app
