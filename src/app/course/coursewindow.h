#pragma once

#include "app/practiceparts/copyround.h"
#include "app/practiceparts/copyroundwindow.h"
#include "app/practiceparts/practicesettings.h"
#include "practice/courselesson.h"

#include <QDialog>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace keyloft::keying {
class SampleClock;
}

namespace keyloft::practice {
struct CheckResult;
class RandomSource;
} // namespace keyloft::practice

namespace keyloft::shell {
struct HistoryRecord;
}

namespace keyloft::speech {
class SpeechRenderer;
}

namespace keyloft::app {

class Announcer;
class CharacterPad;
class CheckResultPanel;
class VoiceBox;

// Practice > Course...: lessons by the Koch method. A lesson sounds groups of its
// characters in standard timing while the learner types what they hear into the copy
// box; what was sent stays hidden until the copy is checked. After the last character
// the check waits for the learner to finish writing: until Enter, or until a quiet
// time passes with no key. A lesson stopped early is checked at once, and never
// passes. A score of 90 % offers the next lesson, below it the same again with the
// characters of most errors. The keyboard does it all: Enter starts and checks,
// Escape stops. The window does not block the others; while a lesson is under way
// (soundingChanged) the Practice menu keeps the main window's runs from starting, and
// keeps a lesson from starting while another sound is under way (setStartBlocked).
// The voice, when wished, speaks each group after it (head copy) and says the verdict.
class CourseWindow final : public CopyRoundWindow
{
    Q_OBJECT

public:
    // settingsPath: the Practice menu's settings file. mainPitchHz: the main window's
    // tone, the course's own until one is chosen here. clock: what lessons sound on.
    CourseWindow(QString settingsPath, int mainPitchHz, keying::SampleClock &clock,
                 QWidget *parent = nullptr);
    ~CourseWindow() override;

    // Starts the lesson chosen sounding (Enter); the copy is checked after it. Nothing
    // while one is under way or when the own order cannot be used (the window says why).
    void start();
    // Stops a sounding lesson before its next character (Escape); checks at once a copy
    // that awaits its end.
    void stop();
    // Starts character sounding three times at the lesson's speeds and tone, its dots
    // and dashes shown, so that it is heard before it must be copied. Nothing while a
    // lesson is under way or another sound owns the sound (the window says why).
    void hear(QChar character);

    // The lesson as the controls set it.
    practice::CourseLesson lesson() const;
    // What the lesson sounding (or the last one) sends: hidden from the learner until it
    // ends, for tests and the export.
    const QString &lessonText() const { return m_lessonText; }
    // While why is not empty, Start does nothing but say why (another sound is under
    // way); a lesson under way goes on.
    void setStartBlocked(const QString &why);
    // Tells in the window which band conditions the lessons sound through (see
    // BandSettings::summary); empty hides the line.
    void setBandSummary(const QString &summary);
    // Writes a fresh draw of the lesson as lesson-NN.ogg and lesson-NN.txt into folder.
    void exportLessonTo(const QString &folder);
    // The draws of the lessons; a clock-seeded source by default.
    void setRandomSource(std::unique_ptr<practice::RandomSource> random);
    // The voice that speaks; the program's by default.
    void setVoice(std::shared_ptr<speech::SpeechRenderer> voice);
    // Head copy as the voice settings shown ask for it; none while it is off.
    std::optional<practice::HeadCopy> headCopy() const;
    // The verdict being said.
    bool isSaying() const { return m_saying; }

signals:
    // A lesson was sent and its copy checked: its record for the history.
    void lessonChecked(const shell::HistoryRecord &record);
    // A lesson began (true) or was checked (false): from Start to the check, the
    // lesson owns the sound; so does a character being heard.
    void soundingChanged(bool sounding);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void check(const CopyRound::Sounded &sounded);
    // Says the verdict (what the status tells, shorter) when the voice is to.
    void sayVerdict(const QString &verdict);
    void setPlaying(bool playing);
    void orderChanged();
    void showLessonCharacters();
    void saveSettings();
    void chooseExportFolder();
    QString currentOrder(QString *error = nullptr) const;

    const QString m_settingsPath;
    CourseSettings m_settings;
    std::unique_ptr<practice::RandomSource> m_random;
    QString m_lessonText;
    // The lesson sounding, or awaiting its check.
    practice::CourseLesson m_sounding;
    QString m_startBlocked;

    QComboBox *m_order;
    QLineEdit *m_ownOrder;
    QSpinBox *m_lesson;
    QLabel *m_characters;
    CharacterPad *m_pad;
    QPushButton *m_hearNew;
    QSpinBox *m_minutes;
    QComboBox *m_groups;
    QSpinBox *m_characterWpm;
    QSpinBox *m_effectiveWpm;
    QSpinBox *m_tone;
    QSpinBox *m_quiet;
    QPlainTextEdit *m_copy;
    QLabel *m_status;
    QLabel *m_band;
    QPushButton *m_start;
    QPushButton *m_stop;
    QPushButton *m_export;
    CheckResultPanel *m_result;
    QWidget *m_settingsBox;
    // Says the end of a lesson and its verdict to a screen reader.
    Announcer *m_announcer;
    VoiceBox *m_voice;
    bool m_saying = false;
};

} // namespace keyloft::app
