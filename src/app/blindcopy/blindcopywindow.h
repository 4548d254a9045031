#pragma once

#include "app/practiceparts/copyround.h"
#include "app/practiceparts/copyroundwindow.h"
#include "app/practiceparts/practicesettings.h"
#include "practice/courselesson.h"
#include "practice/material/materialkind.h"

#include <QDialog>
#include <QString>
#include <QTimer>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace keyloft::keying {
class SampleClock;
}

namespace keyloft::shell {
struct HistoryRecord;
}

namespace keyloft::app {

class Announcer;
class CheckResultPanel;
class MaterialChoice;

// Practice > Blind Copy...: the practice material (common words, abbreviations,
// callsigns, QSO texts, contest exchanges, as Practice Text makes them) sounded in
// standard timing with its text hidden, while the learner types what they hear into
// the copy box; the copy is checked at the end, as in the course: Enter starts, Escape
// stops, and after the last character the check waits until Enter or a quiet time
// with no key. A text stopped early is checked at once for what sounded. A copy with
// something in it is kept in the history as of the material's kind. After each check
// the seed moves on, so that Enter brings a new text. The material chosen is Practice
// Text's; how it sounds is kept in [BlindCopy]. The window does not block the others;
// while the material is under way (soundingChanged) the Practice menu keeps the main
// window's runs from starting, and keeps it from starting while another sound is under
// way (setStartBlocked).
class BlindCopyWindow final : public CopyRoundWindow
{
    Q_OBJECT

public:
    // settingsPath: the Practice menu's settings file. mainPitchHz: the main window's
    // tone, the window's own until one is chosen here. clock: what the course sounds on.
    BlindCopyWindow(QString settingsPath, int mainPitchHz, keying::SampleClock &clock,
                    QWidget *parent = nullptr);
    ~BlindCopyWindow() override;

    // Makes the material chosen and starts it sounding; the copy is checked after it.
    // Nothing while a text is under way; throws shell::UserError when no material can
    // be made.
    void start();
    // Stops the sound before its next character (Escape); checks at once a copy that
    // awaits its end.
    void stop();
    // While why is not empty, Start does nothing but say why (another sound is under
    // way).
    void setStartBlocked(const QString &why) { m_startBlocked = why; }
    // Tells which band conditions the material sounds through; empty hides the line.
    void setBandSummary(const QString &summary);

    // The speeds and tone as set, carried as a lesson for the player.
    practice::CourseLesson sound() const;
    // What the text under way (or the last one) sends: hidden from the learner until
    // it is checked; for tests.
    const QString &materialText() const { return m_text; }

signals:
    // A text was sounded and a copy with something in it checked: its record for the
    // history, of the material's kind.
    void copyChecked(const shell::HistoryRecord &record);
    // The material began to sound (true) or its copy was checked (false).
    void soundingChanged(bool sounding);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void check(const CopyRound::Sounded &sounded);
    // A round under way: nothing may change the material or how it sounds.
    void setUnderWay(bool underWay);
    // Says how long the material chosen sounds at the speeds set, or why none can be
    // made.
    void showLength();
    void saveSettings();

    const QString m_settingsPath;
    BlindCopySettings m_settings;
    MaterialChoice *m_material;
    QSpinBox *m_characterWpm;
    QSpinBox *m_effectiveWpm;
    QSpinBox *m_tone;
    QSpinBox *m_quiet;
    QLabel *m_length;
    QPlainTextEdit *m_copy;
    QLabel *m_status;
    QLabel *m_band;
    QString m_startBlocked;
    QPushButton *m_start;
    QPushButton *m_stop;
    CheckResultPanel *m_result;
    QWidget *m_settingsBox;
    // Says the end of the material and the verdict to a screen reader.
    Announcer *m_announcer;
    // Gathers the changes of one moment into one new length.
    QTimer m_lengthTimer;
    QString m_text;
    // The text under way: its kind and seed.
    practice::MaterialKind m_kind = practice::MaterialKind::Words;
    std::uint32_t m_seed = 0;
};

} // namespace keyloft::app
