#pragma once

#include "app/practiceparts/practicesettings.h"
#include "app/sound/qtguithreadlink.h"
#include "practice/characterdrill.h"
#include "practice/characterweights.h"
#include "practice/lessonplayer.h"

#include <QDialog>
#include <QTimer>
#include <chrono>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace keyloft::keying {
class SampleClock;
}
namespace keyloft::practice {
class RandomSource;
}
namespace keyloft::shell {
struct HistoryRecord;
}
namespace keyloft::speech {
class SpeechRenderer;
}

namespace keyloft::app {

class Announcer;
class CharacterPad;
class VoiceBox;

// Practice > Character Drill...: one character at a time in standard timing; the
// learner presses its key and sees at once whether it was right. The reaction is
// timed from the moment the character's sound is heard to end, by the sound's own
// playback time, and the speed follows the answers. Enter starts, Escape ends the
// drill and keeps its record. The window does not block the others; while a drill
// runs (soundingChanged) the Practice menu keeps the main window's runs from starting,
// and keeps a drill from starting while another sound is under way (setStartBlocked).
// Each step of the drill (the pause, the character, the wait for its answer) follows
// from the end of the one before, while the window's event loop goes on. The voice,
// when wished, says the character after its answer (or once the time limit has passed
// without one), and whether the answer was right.
class DrillWindow final : public QDialog
{
    Q_OBJECT

public:
    // settingsPath: the Practice menu's settings file, which also holds the course's
    // lesson, speed and tone (the tone is mainPitchHz until the course chooses one).
    DrillWindow(QString settingsPath, int mainPitchHz, keying::SampleClock &clock,
                QWidget *parent = nullptr);
    ~DrillWindow() override;

    // The adaptive weights the characters are drawn by; a drill takes them as they are
    // when it starts (even ones until the first are set).
    void setWeights(const practice::CharacterWeights &weights) { m_weights = weights; }
    const practice::CharacterWeights &weights() const { return m_weights; }
    // A clock-seeded source by default.
    void setRandomSource(std::unique_ptr<practice::RandomSource> random);
    // The voice that speaks; the program's by default.
    void setVoice(std::shared_ptr<speech::SpeechRenderer> voice);

    // Starts a drill with the settings shown (Enter); nothing while one runs.
    void start();
    // Ends the drill after the character sounding (Escape); its answers are kept.
    void stop();
    // Starts character sounding three times at the start speed and the tone, its dots
    // and dashes shown; nothing while a drill runs or another sound owns the sound.
    void hear(QChar character);
    // While why is not empty, Start does nothing but say why (another sound is under
    // way); a drill running goes on.
    void setStartBlocked(const QString &why);
    // Tells in the window which band conditions the drill sounds through (see
    // BandSettings::summary); empty hides the line.
    void setBandSummary(const QString &summary);
    bool isRunning() const { return m_drill.has_value(); }
    // A character being heard (see hear()).
    bool isHearing() const { return !isRunning() && m_player.isPlaying(); }
    // The drill running or the last one; nullptr before the first.
    const practice::CharacterDrill *drill() const { return m_drill ? &*m_drill : m_last.get(); }
    // When the character that awaits its answer was heard to end; none while none does.
    std::optional<std::chrono::steady_clock::time_point> awaitedSince() const;

signals:
    // A character has sounded and its answer is awaited.
    void awaitingAnswer();
    void answered(const practice::CharacterDrill::Answer &answer);
    // A drill with at least one answer ended: its record for the history.
    void drillFinished(const shell::HistoryRecord &record);
    // A drill started (true) or ended (false): while it runs it owns the sound.
    void soundingChanged(bool sounding);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void reject() override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    enum class Phase
    {
        Idle,
        Sounding,
        Awaiting,
        Pausing
    };
    struct Press
    {
        char16_t key = 0;
        std::chrono::steady_clock::time_point at;
    };

    // The pause before the next character, then the character.
    void next();
    // The pause has passed: the character sounds.
    void paused();
    // The character has sounded: its answer is awaited.
    void sounded();
    void take(const Press &press);
    // Says the character sounding, and the verdict on its answer when there is one and
    // the voice is to say it.
    void say(QChar character, std::optional<bool> right);
    void finish();
    void setRunning(bool running);
    // Takes the course's lesson, speed and tone from the settings file, as the course
    // window left them.
    void followCourse();
    QString drillCharacters() const;
    DrillSettings settingsShown() const;

    const QString m_settingsPath;
    const int m_mainPitchHz;
    int m_pitchHz = 0;
    keying::SampleClock &m_clock;
    QtGuiThreadLink m_link;
    practice::LessonPlayer m_player;
    practice::CharacterWeights m_weights;
    std::unique_ptr<practice::RandomSource> m_random;
    std::optional<practice::CharacterDrill> m_drill;
    std::unique_ptr<practice::CharacterDrill> m_last;
    Phase m_phase = Phase::Idle;
    std::optional<Press> m_early;
    std::chrono::steady_clock::time_point m_heardEnd;
    bool m_stopRequested = false;
    bool m_closeAfterStop = false;
    QString m_startBlocked;
    int m_generation = 0;

    QComboBox *m_characters;
    CharacterPad *m_pad;
    QSpinBox *m_length;
    QSpinBox *m_startWpm;
    QSpinBox *m_timeLimit;
    QSpinBox *m_stepUp;
    QSpinBox *m_stepDown;
    QLabel *m_shown;
    QLabel *m_verdict;
    QLabel *m_status;
    QLabel *m_band;
    VoiceBox *m_voice;
    // The time limit of the character awaiting its answer, after which the voice says it.
    QTimer m_sayAfterLimit;
    bool m_said = false;
    QPushButton *m_start;
    QPushButton *m_stop;
    QWidget *m_settingsBox;
    // Says each answer and the drill's result to a screen reader.
    Announcer *m_announcer;
};

} // namespace keyloft::app
