#pragma once

#include "app/practicemenu/practicemenu.h"
#include "app/practiceparts/bandsettings.h"
#include "practice/copycheck.h"
#include "practice/material/materialkind.h"
#include "practice/runrecord.h"
#include "progress/checkrecorder.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QMainWindow;
class QMenu;

namespace keyloft::keying {
class SampleClock;
class SourcePlayer;
} // namespace keyloft::keying

namespace keyloft::practice {
class PracticeSession;
}

namespace keyloft::shell {
struct HistoryRecord;
}

namespace keyloft::speech {
class SpeechRenderer;
}

namespace keyloft::app {

class AdaptiveWeightsReader;
class BandConditionsWindow;
class BlindCopyWindow;
class CallsignRaceWindow;
class CheckCopyWindow;
class CourseWindow;
class DrillWindow;
class ExportSoundCommand;
class PracticeGuideWindow;
class PileupWindow;
class PracticeTextWindow;
class StatisticsWindow;
class WindowHost;

// The Practice menu's tools and what they keep: checking a copy of the last run, the
// statistics of the checks, practice that adapts to them, and export as sound. Their
// files live in a folder of their own (the user's data folder): the history of checks
// and the tools' settings, so that the window's settings file stays as it is.
class PracticeTools final : public QObject
{
    Q_OBJECT

public:
    // Adds the Practice menu to window before helpMenu. dataFolder: where the files are.
    // documentPath: the file the text came from, empty for none, for names to suggest.
    PracticeTools(QMainWindow &window, QMenu *helpMenu, WindowHost &host,
                  practice::PracticeSession &session, QString dataFolder,
                  std::function<QString()> documentPath = {});
    ~PracticeTools() override;

    // The folder the program keeps them in: QStandardPaths' application data folder.
    static QString defaultDataFolder();

    QString historyPath() const;
    QString settingsPath() const;
    const PracticeMenu &menu() const { return m_menu; }

    // The adaptive practice switch, kept in the tools' settings file.
    bool isAdaptive() const;
    void setAdaptive(bool on);

    // What the course sounds on: lessons have lengths in samples. Until set, the
    // course, the drill and Blind Copy cannot be opened, and nothing is spoken.
    void setCourseClock(keying::SampleClock &clock);
    // The voice of the Practice windows and of the Text run's head copy; the program's
    // (programVoice()) unless set.
    void setVoice(std::shared_ptr<speech::SpeechRenderer> voice);
    // Where the pileup sounds, live; until set, the pileup cannot be opened.
    void setPileupPlayer(keying::SourcePlayer &player);

    // The band conditions in force, kept in the tools' settings file; a change is told
    // by bandConditionsChanged.
    const BandSettings &bandSettings() const { return m_band; }

    void openCheckCopy();
    void openCourse();
    void openDrill();
    void openPracticeText();
    void openBlindCopy();
    void openCallsignRace();
    void openPileup();
    void openStatistics();
    void exportSound();
    void openGuide();
    void openBandConditions();

    // The practice material the last run sent: set for a Text run that began in the
    // material the Practice Text window wrote, while the text area still held exactly
    // what it held after the writing. Its check is kept as of the material's kind.
    std::optional<practice::MaterialKind> lastRunMaterial() const { return m_lastRunMaterial; }

signals:
    // The band conditions changed: the sound and the keying beneath every run, lesson
    // and drill take them from here.
    void bandConditionsChanged(const keyloft::keying::BandConditions &conditions);

private:
    // What the Practice Text window wrote last, and the text area's text just after.
    struct MaterialMark
    {
        practice::MaterialKind kind;
        QString text;
        int start = 0; // where the material begins in text
    };

    // Writes the material into the text area as an edit of the user's, and marks it.
    void writeMaterial(const QString &text, practice::MaterialKind kind, bool append);
    // The material a run starting now would send, if it is of the material.
    std::optional<practice::MaterialKind> materialAtCaret() const;
    // Gives the session the weights of the recent checks once they are read (in the
    // background), or none at once when adaptive is off.
    void updateWeights();
    // Keeps a checked copy in the history, one record per run; the weights follow it.
    void storeCheck(const practice::CheckResult &result, practice::RunRecord::Kind kind);
    // Adds a record of the course, the drill or Blind Copy to the history; errors shown
    // over `over`.
    void storeRecord(QWidget *over, const shell::HistoryRecord &record);
    // Keeps the band's settings and sends them where they are heard.
    void applyBand(const BandSettings &band);
    // The menu's items that start something long or a sound of their own: none while a
    // run sends, whose sending holds the event loop.
    void enableActions(bool runActive);
    // One sound at a time: while a run, a lesson or a drill is under way, none of the
    // others may start. Called whenever one of them starts or ends.
    void shareTheSound();
    // Opens window beside the main window, its place kept under key.
    void placeBeside(QWidget *window, const QString &key);

    QMainWindow &m_window;
    WindowHost &m_host;
    practice::PracticeSession &m_session;
    const QString m_dataFolder;
    PracticeMenu m_menu;
    progress::CheckRecorder m_recorder;
    AdaptiveWeightsReader *m_weights;
    // The same for the drill, read afresh each time it opens, whether adaptive runs
    // are on or not.
    AdaptiveWeightsReader *m_drillWeights;
    std::unique_ptr<ExportSoundCommand> m_export;
    CheckCopyWindow *m_checkCopy = nullptr;
    StatisticsWindow *m_statistics = nullptr;
    PracticeGuideWindow *m_guide = nullptr;
    keying::SampleClock *m_courseClock = nullptr;
    std::shared_ptr<speech::SpeechRenderer> m_voice;
    CourseWindow *m_course = nullptr;
    DrillWindow *m_drill = nullptr;
    // A run, a lesson or a drill under way: it owns the sound.
    bool m_runSounding = false;
    bool m_courseSounding = false;
    bool m_drillSounding = false;
    bool m_blindCopySounding = false;
    bool m_raceSounding = false;
    // Check Copy saying a score.
    bool m_checkSounding = false;
    bool m_pileupSounding = false;
    keying::SourcePlayer *m_pileupPlayer = nullptr;
    PileupWindow *m_pileup = nullptr;
    PracticeTextWindow *m_practiceText = nullptr;
    BlindCopyWindow *m_blindCopy = nullptr;
    CallsignRaceWindow *m_race = nullptr;
    std::optional<MaterialMark> m_material;
    std::optional<practice::MaterialKind> m_runMaterial;
    std::optional<practice::MaterialKind> m_lastRunMaterial;
    BandSettings m_band;
    // The noise the run under way (or the last) was heard through.
    std::optional<int> m_runSnrTenthsDb;
    BandConditionsWindow *m_bandWindow = nullptr;
};

} // namespace keyloft::app
