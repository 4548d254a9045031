#pragma once

#include "app/practiceparts/practicesettings.h"
#include "app/sound/qtguithreadlink.h"
#include "practice/callsignrace.h"
#include "practice/lessonplayer.h"

#include <QDialog>
#include <QString>
#include <chrono>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace keyloft::keying {
class SampleClock;
}
namespace keyloft::practice {
class RandomSource;
}
namespace keyloft::shell {
struct HistoryRecord;
}

namespace keyloft::app {

class Announcer;

// Practice > Callsign Race...: callsigns sent one at a time in standard timing, each
// once, for the learner to type and log with Enter; F6 hears it once more, for fewer
// points. Each answer is scored and shown at once, and the speed follows the answers
// (practice::CallsignRace). The reaction is timed from the moment the callsign's sound
// is heard to end, by the sound's own playback time, to the moment Enter went down.
// Escape ends the race and keeps its record. The window does not block the others;
// while a race runs (soundingChanged) the Practice menu keeps the main window's runs
// from starting, and keeps a race from starting while another sound is under way
// (setStartBlocked).
class CallsignRaceWindow final : public QDialog
{
    Q_OBJECT

public:
    // settingsPath: the Practice menu's settings file, which also holds the course's
    // tone (the tone is mainPitchHz until the course chooses one).
    CallsignRaceWindow(QString settingsPath, int mainPitchHz, keying::SampleClock &clock,
                       QWidget *parent = nullptr);
    ~CallsignRaceWindow() override;

    // Where each race's seed is drawn from; a clock-seeded source by default.
    void setRandomSource(std::unique_ptr<practice::RandomSource> random);

    // Starts a race with the settings shown (Enter); nothing while one runs. Throws
    // shell::UserError when the learner's own list is chosen and cannot be used.
    void start();
    // Ends the race after the callsign sounding (Escape); its answers are kept.
    void stop();
    // Sounds the current callsign once more (F6), once per callsign: at once when it
    // has sounded, else right after.
    void repeat();
    // While why is not empty, Start does nothing but say why (another sound is under
    // way); a race running goes on.
    void setStartBlocked(const QString &why);
    // Tells in the window which band conditions the race sounds through (see
    // BandSettings::summary); empty hides the line.
    void setBandSummary(const QString &summary);
    bool isRunning() const { return m_race.has_value(); }
    // The race running or the last one; nullptr before the first.
    const practice::CallsignRace *race() const { return m_race ? &*m_race : m_last.get(); }
    // When the callsign that awaits its answer was heard to end; none while none does.
    std::optional<std::chrono::steady_clock::time_point> awaitedSince() const;

signals:
    // A callsign has sounded and its answer is awaited.
    void awaitingAnswer();
    void answered(const practice::CallsignRace::Result &result);
    // A race with at least one answer ended: its record for the history.
    void raceFinished(const shell::HistoryRecord &record);
    // A race started (true) or ended (false): while it runs it owns the sound.
    void soundingChanged(bool sounding);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void reject() override;
    void closeEvent(QCloseEvent *event) override;

private:
    enum class Phase
    {
        Idle,
        Pausing,
        Sounding,
        Awaiting
    };
    // Enter in the copy line: what it held, and when the key went down.
    struct Press
    {
        QString typed;
        std::chrono::steady_clock::time_point at;
    };

    // The pause before the next callsign, then the callsign.
    void next();
    // The current callsign sounds (again, for a repeat).
    void sound();
    // It has sounded: a repeat asked for meanwhile follows, else its answer is awaited.
    void sounded();
    void take(const Press &press);
    void finish();
    void setRunning(bool running);
    void addResult(const practice::CallsignRace::Result &result);
    void showScore();
    void showList();
    // Each column as wide as its caption and its widest cell, and the table as wide as
    // its columns.
    void fitTable();
    QStringList callsignsToRace() const;
    RaceSettings settingsShown() const;

    const QString m_settingsPath;
    const int m_mainPitchHz;
    int m_pitchHz = 0;
    keying::SampleClock &m_clock;
    QtGuiThreadLink m_link;
    practice::LessonPlayer m_player;
    std::unique_ptr<practice::RandomSource> m_random;
    std::optional<practice::CallsignRace> m_race;
    std::unique_ptr<practice::CallsignRace> m_last;
    Phase m_phase = Phase::Idle;
    std::optional<Press> m_early;
    bool m_repeatPending = false;
    std::chrono::steady_clock::time_point m_heardEnd;
    bool m_stopRequested = false;
    bool m_closeAfterStop = false;
    QString m_startBlocked;
    QString m_ownListPath;
    int m_generation = 0;

    QComboBox *m_source;
    QLabel *m_list;
    QPushButton *m_chooseList;
    QSpinBox *m_count;
    QSpinBox *m_startWpm;
    QSpinBox *m_stepUp;
    QSpinBox *m_stepDown;
    QLineEdit *m_copy;
    QLabel *m_status;
    QLabel *m_score;
    // Says each answer's verdict and the race's end to a screen reader.
    Announcer *m_announcer = nullptr;
    QLabel *m_band;
    QTableWidget *m_table;
    QPushButton *m_start;
    QPushButton *m_repeat;
    QPushButton *m_stop;
    QWidget *m_settingsBox;
};

} // namespace keyloft::app
