#pragma once

#include "practice/copycheck.h"
#include "practice/runrecord.h"

#include <QDialog>
#include <memory>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace keyloft::keying {
class SampleClock;
}
namespace keyloft::practice {
class LessonPlayer;
}
namespace keyloft::speech {
class SpeechRenderer;
}

namespace keyloft::app {

class Announcer;
class CheckResultPanel;
class QtGuiThreadLink;
class VoiceBox;

// Practice > Check Copy...: the student types or pastes what they copied of the last
// run, and the window scores it against what the run sent: the share copied right,
// both texts one above the other with each error marked, and a table per character.
// What was sent stays hidden until the copy is checked.
class CheckCopyWindow final : public QDialog
{
    Q_OBJECT

public:
    explicit CheckCopyWindow(QWidget *parent = nullptr);
    ~CheckCopyWindow() override;

    // The run to check a copy of; a run of kind None (none yet) can't be checked. The
    // copy typed so far is kept, the result of an earlier check cleared.
    void setRun(const practice::RunRecord &record);
    const practice::RunRecord &run() const { return m_run; }
    // A run has begun: until it ends (and setRun gives it), the window says so and
    // Check waits, so that no copy is scored against the run before.
    void showRunUnderWay();

    // Scores the copy as it stands and reports it by checked(); a copy of nothing
    // written is not scored. Ctrl+Enter in the window does the same.
    void check();
    // Puts the keyboard focus in the copy box, where the copy is typed.
    void focusCopy();
    // Gives the window its voice: a switch, kept in the settings file, has each score
    // said on clock (what the course sounds on) as it shows. None until set.
    void setVoice(const QString &settingsPath, keying::SampleClock &clock,
                  std::shared_ptr<speech::SpeechRenderer> voice);
    // The score being said.
    bool isSaying() const { return m_saying; }

signals:
    // The run's copy was checked: its result belongs in the history, in the place of
    // an earlier check of the same run.
    void checked(const practice::CheckResult &result, practice::RunRecord::Kind kind);
    // The score began to be said (true) or has been: meanwhile the window owns the sound.
    void soundingChanged(bool sounding);

private:
    void showResult(const practice::CheckResult &result);
    void clearResult();

    practice::RunRecord m_run;

    QLabel *m_runLabel;
    QPlainTextEdit *m_copy;
    QPushButton *m_checkButton;
    CheckResultPanel *m_result;
    // Says the result of a check to a screen reader.
    Announcer *m_announcer;
    VoiceBox *m_voice = nullptr;
    std::unique_ptr<QtGuiThreadLink> m_link;
    std::unique_ptr<practice::LessonPlayer> m_player;
    bool m_saying = false;
};

} // namespace keyloft::app
