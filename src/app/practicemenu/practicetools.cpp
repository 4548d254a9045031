/*
 * Joins the Practice menu to its tool windows, the session's runs and the history file. A window
 * is created the first time it is opened, then kept and shown again, and its signals come back
 * here. Each start or end of a sound sets a flag, after which shareTheSound() works out afresh
 * what may start. Finished checks and lessons are written to the history, from which the adaptive
 * weights are then read again. The clock and the pileup player come in after construction, and the
 * tools that sound on them do nothing when opened before that.
 */
#include "app/practicemenu/practicetools.h"

#include "app/band/bandconditionswindow.h"
#include "app/blindcopy/blindcopywindow.h"
#include "app/checkcopy/checkcopywindow.h"
#include "app/controls/windowhost.h"
#include "app/course/coursewindow.h"
#include "app/drill/drillwindow.h"
#include "app/exportsound/exportsoundcommand.h"
#include "app/pileup/pileupwindow.h"
#include "app/practicemenu/adaptiveweightsreader.h"
#include "app/practicemenu/practiceguidewindow.h"
#include "app/practiceparts/practicesettings.h"
#include "app/practiceparts/toolwindowplace.h"
#include "app/practiceparts/voicebox.h"
#include "app/practicetext/practicetextwindow.h"
#include "app/race/callsignracewindow.h"
#include "app/statistics/statisticswindow.h"
#include "app/widgets/errorbox.h"
#include "keying/sampleclock.h"
#include "practice/characterweights.h"
#include "practice/practicesession.h"
#include "practice/textrun.h"
#include "progress/checkhistory.h"
#include "shell/historyfile.h"
#include "shell/usererror.h"
#include "speech/speechrenderer.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QMainWindow>
#include <QMenu>
#include <QStandardPaths>

namespace keyloft::app {

namespace {

// How many of the latest checks the adaptive practice weighs by: recent enough to
// follow the student's progress, many enough to hold a few hundred characters.
constexpr qsizetype kAdaptiveChecks = 20;

} // namespace

// The initialisers call historyPath() and settingsPath(), which read m_dataFolder. Members are
// initialised in the order the header declares them, so m_dataFolder must stay declared before
// m_recorder and m_export, or both would get paths built from a string not yet constructed.
PracticeTools::PracticeTools(QMainWindow &window, QMenu *helpMenu, WindowHost &host,
                             practice::PracticeSession &session, QString dataFolder,
                             std::function<QString()> documentPath)
    : QObject(&window), m_window(window), m_host(host), m_session(session),
      m_dataFolder(std::move(dataFolder)), m_menu(&window, helpMenu), m_recorder(historyPath()),
      m_weights(new AdaptiveWeightsReader(kAdaptiveChecks, this)),
      m_drillWeights(new AdaptiveWeightsReader(kAdaptiveChecks, this)),
      m_export(std::make_unique<ExportSoundCommand>(&window, host, settingsPath(),
                                                    std::move(documentPath)))
{
    m_voice = programVoice();
    // Set before toggled is connected further down, so restoring the saved state does not write it
    // back to the settings or start a read. The updateWeights() at the end of the constructor does
    // the first read.
    m_menu.adaptive->setChecked(PracticeSettings(settingsPath()).isAdaptive());
    connect(m_weights, &AdaptiveWeightsReader::ready, this,
            [this](const practice::CharacterWeights &weights) {
                m_session.setAdaptiveWeights(weights);
            });
    // The drill has a reader of its own because updateWeights() cancels m_weights when adaptive
    // practice is off, and that must not drop the weights the drill waits for.
    connect(m_drillWeights, &AdaptiveWeightsReader::ready, this,
            [this](const practice::CharacterWeights &weights) {
                if (m_drill)
                    m_drill->setWeights(weights);
            });
    // Turns a member function into a slot that runs it inside runGuarded(), so that a
    // shell::UserError thrown by a tool does not leave the slot and pass into Qt's event handling.
    // The inner lambdas copy the member pointer, since they outlive this call.
    const auto guarded = [this](void (PracticeTools::*tool)()) {
        return [this, tool] { runGuarded(&m_window, [this, tool] { (this->*tool)(); }); };
    };
    connect(m_menu.checkCopy, &QAction::triggered, this, guarded(&PracticeTools::openCheckCopy));
    connect(m_menu.statistics, &QAction::triggered, this, guarded(&PracticeTools::openStatistics));
    connect(m_menu.exportSound, &QAction::triggered, this, guarded(&PracticeTools::exportSound));
    connect(m_menu.guide, &QAction::triggered, this, guarded(&PracticeTools::openGuide));
    connect(m_menu.course, &QAction::triggered, this, guarded(&PracticeTools::openCourse));
    connect(m_menu.drill, &QAction::triggered, this, guarded(&PracticeTools::openDrill));
    connect(m_menu.practiceText, &QAction::triggered, this,
            guarded(&PracticeTools::openPracticeText));
    connect(m_menu.blindCopy, &QAction::triggered, this, guarded(&PracticeTools::openBlindCopy));
    connect(m_menu.callsignRace, &QAction::triggered, this,
            guarded(&PracticeTools::openCallsignRace));
    connect(m_menu.pileup, &QAction::triggered, this, guarded(&PracticeTools::openPileup));
    connect(m_menu.bandConditions, &QAction::triggered, this,
            guarded(&PracticeTools::openBandConditions));
    // No bandConditionsChanged is emitted for the band read here, as nobody can be connected while
    // the constructor runs. Whoever needs the starting conditions takes them from bandSettings().
    m_band = PracticeSettings(settingsPath()).band();
    m_export->setConditions(m_band.conditions());
    // The switch's own mark is the state; a change is kept and applied once.
    connect(m_menu.adaptive, &QAction::toggled, this, [this](bool on) {
        PracticeSettings(settingsPath()).setAdaptive(on);
        updateWeights();
    });
    // One thing owns the sound at a time: nothing that sounds starts under a run.
    connect(m_menu.menu, &QMenu::aboutToShow, this,
            [this] { enableActions(m_session.runs().isRunActive()); });
    // A copy is checked against the run that has ended, never one still sounding.
    connect(&m_session.runs(), &practice::RunControl::runStarted, this, [this] {
        // Taken at the start, because the Band Conditions window stays usable during a run: a
        // change made meanwhile does not alter what is recorded for this run.
        m_runSnrTenthsDb = m_band.snrTenthsDb();
        enableActions(true);
        m_runSounding = true;
        shareTheSound();
        // Settled now, while the caret and the text are still those the run starts from. It is
        // worked out for a run of whatever kind; the end of the run sorts out which kinds may keep
        // it.
        m_runMaterial = materialAtCaret();
        // Practice Text's head copy: the words of its material spoken in the Text run.
        const VoiceSettings voice = PracticeSettings(settingsPath()).voice();
        // Three things are needed: the setting, a run that begins in written material, and a clock
        // to give the sample rate. If one is missing, nullopt is passed instead of skipping the
        // call, so the head copy of an earlier run does not carry over.
        const bool speaks = voice.practiceTextHeadCopy && m_runMaterial && m_courseClock;
        m_session.setHeadCopy(m_voice.get(),
                              speaks ? std::optional(voice.headCopy(practice::SpokenStyle::Words))
                                     : std::nullopt,
                              m_courseClock ? m_courseClock->sampleRate() : 0);
        if (m_checkCopy)
            m_checkCopy->showRunUnderWay();
    });
    connect(&m_session.runs(), &practice::RunControl::runEnded, this, [this] {
        enableActions(false);
        m_runSounding = false;
        shareTheSound();
        // Only a Text run sends the text at the caret. A run of another kind may have started with
        // the caret in the material, yet its check must not be stored as one of that material, so
        // the mark is dropped here.
        m_lastRunMaterial = m_session.lastRun().kind() == practice::RunRecord::Kind::Text
                                ? m_runMaterial
                                : std::nullopt;
        // The history keeps one record per run, so the recorder hears of the new run, and of its
        // noise, before Check Copy is given that run and can send a check of it.
        m_recorder.startRun();
        m_recorder.setRunSnr(m_runSnrTenthsDb);
        if (m_checkCopy)
            m_checkCopy->setRun(m_session.lastRun());
    });
    updateWeights();
}

// Defined here, where ExportSoundCommand is a complete type. The header only declares that class,
// and the unique_ptr could not destroy it there.
PracticeTools::~PracticeTools() = default;

QString PracticeTools::defaultDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString PracticeTools::historyPath() const
{
    return QDir(m_dataFolder).filePath(QStringLiteral("history.txt"));
}

QString PracticeTools::settingsPath() const
{
    return QDir(m_dataFolder).filePath(QStringLiteral("practice.ini"));
}

bool PracticeTools::isAdaptive() const
{
    return m_menu.adaptive->isChecked();
}

// Goes through the menu's switch, whose toggled signal saves the setting and updates the weights.
// QAction sends that signal only on a change, so setting the state it already has writes nothing.
void PracticeTools::setAdaptive(bool on)
{
    m_menu.adaptive->setChecked(on);
}

void PracticeTools::updateWeights()
{
    if (!m_menu.adaptive->isChecked()) {
        // Cancelled before the weights are cleared: a read still under way could otherwise report
        // ready later and turn the session adaptive again while the switch is off.
        m_weights->cancel();
        m_session.setAdaptiveWeights(std::nullopt);
        return;
    }
    // Returns at once. The session keeps the weights it has until ready delivers the new ones.
    m_weights->request(historyPath());
}

// Opens during a run too, unlike the tools that start a sound of their own.
void PracticeTools::openCheckCopy()
{
    if (!m_checkCopy) {
        m_checkCopy = new CheckCopyWindow(&m_window);
        // A window made now has missed the earlier run signals, so it is brought up to date by
        // hand: first the last run, then, if one is sounding, the notice that a run is under way.
        // In the other order the last run would be handed over after the notice.
        m_checkCopy->setRun(m_session.lastRun());
        if (m_session.runs().isRunActive())
            m_checkCopy->showRunUnderWay();
        connect(m_checkCopy, &CheckCopyWindow::checked, this, &PracticeTools::storeCheck);
        if (m_courseClock)
            m_checkCopy->setVoice(settingsPath(), *m_courseClock, m_voice);
        connect(m_checkCopy, &CheckCopyWindow::soundingChanged, this, [this](bool sounding) {
            m_checkSounding = sounding;
            shareTheSound();
        });
        (new ToolWindowPlace(m_checkCopy, &m_window, settingsPath(), QStringLiteral("CheckCopy")))
            ->place();
    }
    m_checkCopy->show();
    m_checkCopy->raise();
    m_checkCopy->activateWindow();
    m_checkCopy->focusCopy();
}

// Keeps only the address, and the windows are given the same clock by reference, so it must
// outlive them all. Set it before Check Copy is first opened: that window gets its voice at
// creation only if the clock is there, and otherwise at the next setVoice(). The menu's items
// follow when the menu next opens.
void PracticeTools::setCourseClock(keying::SampleClock &clock)
{
    m_courseClock = &clock;
}

// Hands the voice to the windows that exist; those made later take m_voice when they are created.
// The Text run picks it up at its start, so a change counts from the next run.
void PracticeTools::setVoice(std::shared_ptr<speech::SpeechRenderer> voice)
{
    m_voice = std::move(voice);
    if (m_course)
        m_course->setVoice(m_voice);
    if (m_drill)
        m_drill->setVoice(m_voice);
    if (m_practiceText)
        m_practiceText->setVoice(m_voice);
    if (m_checkCopy && m_courseClock)
        m_checkCopy->setVoice(settingsPath(), *m_courseClock, m_voice);
}

void PracticeTools::setPileupPlayer(keying::SourcePlayer &player)
{
    m_pileupPlayer = &player;
    // Refreshed at once, so that the pileup's item need not wait for the menu to be opened again.
    enableActions(m_session.runs().isRunActive());
}

void PracticeTools::openPileup()
{
    // Checked here as well as in the menu, since this method is public and can be called without
    // the menu's item. The call then does nothing and shows no message.
    if (!m_pileupPlayer || m_session.runs().isRunActive())
        return;
    if (!m_pileup) {
        m_pileup = new PileupWindow(settingsPath(), m_host.pitchHz(), *m_pileupPlayer, &m_window);
        connect(m_pileup, &PileupWindow::soundingChanged, this, [this](bool sounding) {
            m_pileupSounding = sounding;
            shareTheSound();
        });
        m_pileup->setBand(m_band.conditions(), m_band.summary());
        // The new window does not know yet what else is sounding. Without this call its start
        // would not be blocked until some sound next started or ended. The other sounding windows
        // are created with the same step.
        shareTheSound();
        placeBeside(m_pileup, QStringLiteral("PileupWindow"));
    }
    m_pileup->show();
    m_pileup->raise();
    m_pileup->activateWindow();
}

void PracticeTools::openCourse()
{
    if (!m_courseClock || m_session.runs().isRunActive())
        return;
    if (!m_course) {
        m_course = new CourseWindow(settingsPath(), m_host.pitchHz(), *m_courseClock, &m_window);
        m_course->setVoice(m_voice);
        // The course only reports its result. storeRecord() adds the band's noise, writes the
        // history and shows a failure over the course window.
        connect(m_course, &CourseWindow::lessonChecked, this,
                [this](const shell::HistoryRecord &record) { storeRecord(m_course, record); });
        connect(m_course, &CourseWindow::soundingChanged, this, [this](bool sounding) {
            m_courseSounding = sounding;
            shareTheSound();
        });
        m_course->setBandSummary(m_band.summary());
        shareTheSound();
        placeBeside(m_course, QStringLiteral("CourseWindow"));
    }
    m_course->show();
    m_course->raise();
    m_course->activateWindow();
}

// The window is created before the weights are asked for, because the ready handler passes them on
// only if m_drill exists. They are asked for at each opening, so results stored since the last one
// count.
void PracticeTools::openDrill()
{
    if (!m_courseClock || m_session.runs().isRunActive())
        return;
    if (!m_drill) {
        m_drill = new DrillWindow(settingsPath(), m_host.pitchHz(), *m_courseClock, &m_window);
        m_drill->setVoice(m_voice);
        connect(m_drill, &DrillWindow::drillFinished, this,
                [this](const shell::HistoryRecord &record) { storeRecord(m_drill, record); });
        connect(m_drill, &DrillWindow::soundingChanged, this, [this](bool sounding) {
            m_drillSounding = sounding;
            shareTheSound();
        });
        m_drill->setBandSummary(m_band.summary());
        shareTheSound();
        placeBeside(m_drill, QStringLiteral("DrillWindow"));
    }
    // Drawn by the weights of the recent checks, read in the background: a large
    // history takes a fifth of a second, and the window opens at once.
    m_drillWeights->request(historyPath());
    m_drill->show();
    m_drill->raise();
    m_drill->activateWindow();
}

// Needs no clock, since it makes text rather than sound. It is still refused during a run, whose
// text must not change.
void PracticeTools::openPracticeText()
{
    if (m_session.runs().isRunActive())
        return;
    if (!m_practiceText) {
        m_practiceText = new PracticeTextWindow(settingsPath(), &m_window);
        m_practiceText->setVoice(m_voice);
        connect(m_practiceText, &PracticeTextWindow::writeRequested, this,
                &PracticeTools::writeMaterial);
        shareTheSound();
        // This request does not come through the menu, so it needs its own runGuarded().
        connect(m_practiceText, &PracticeTextWindow::blindCopyRequested, this,
                [this] { runGuarded(&m_window, [this] { openBlindCopy(); }); });
        placeBeside(m_practiceText, QStringLiteral("PracticeTextWindow"));
    }
    // Told at each opening and not just at creation, because the clock may have been set in
    // between.
    m_practiceText->setBlindCopyAvailable(m_courseClock != nullptr);
    m_practiceText->show();
    m_practiceText->raise();
    m_practiceText->activateWindow();
}

void PracticeTools::openBlindCopy()
{
    if (!m_courseClock || m_session.runs().isRunActive())
        return;
    if (!m_blindCopy) {
        m_blindCopy =
            new BlindCopyWindow(settingsPath(), m_host.pitchHz(), *m_courseClock, &m_window);
        connect(m_blindCopy, &BlindCopyWindow::copyChecked, this,
                [this](const shell::HistoryRecord &record) { storeRecord(m_blindCopy, record); });
        connect(m_blindCopy, &BlindCopyWindow::soundingChanged, this, [this](bool sounding) {
            m_blindCopySounding = sounding;
            shareTheSound();
        });
        m_blindCopy->setBandSummary(m_band.summary());
        shareTheSound();
        placeBeside(m_blindCopy, QStringLiteral("BlindCopyWindow"));
    }
    m_blindCopy->show();
    m_blindCopy->raise();
    m_blindCopy->activateWindow();
}

void PracticeTools::openCallsignRace()
{
    if (!m_courseClock || m_session.runs().isRunActive())
        return;
    if (!m_race) {
        m_race =
            new CallsignRaceWindow(settingsPath(), m_host.pitchHz(), *m_courseClock, &m_window);
        connect(m_race, &CallsignRaceWindow::raceFinished, this,
                [this](const shell::HistoryRecord &record) { storeRecord(m_race, record); });
        connect(m_race, &CallsignRaceWindow::soundingChanged, this, [this](bool sounding) {
            m_raceSounding = sounding;
            shareTheSound();
        });
        m_race->setBandSummary(m_band.summary());
        shareTheSound();
        placeBeside(m_race, QStringLiteral("CallsignRaceWindow"));
    }
    m_race->show();
    m_race->raise();
    m_race->activateWindow();
}

void PracticeTools::writeMaterial(const QString &text, practice::MaterialKind kind, bool append)
{
    m_host.writeAsEdit(text, append);
    // The text is read back from the host after the writing, so the mark holds what the text area
    // really contains, earlier text included. The start is the selection's start at that moment:
    // if material is appended after 40 characters and the selection then begins at it, start is
    // 40.
    m_material = MaterialMark{kind, m_host.text(), m_host.selStart()};
}

// The length is compared first, which spares fetching and comparing the whole text after most
// edits. The caret is first turned into the place where a Text run would begin. With material
// starting at 40, a run from 39 gives nullopt, as it would send other text too, while one from 40
// or later gives the kind.
std::optional<practice::MaterialKind> PracticeTools::materialAtCaret() const
{
    // A simple rule that no edit can fool: the text must be exactly as written, which
    // any change by the user (or a random run's groups) ends; an undo back to it
    // counts as the same text.
    if (!m_material || m_host.textLength() != m_material->text.size() ||
        practice::textRunStart(m_host.selStart(), m_host.textLength()) < m_material->start ||
        m_host.text() != m_material->text)
        return std::nullopt;
    return m_material->kind;
}

void PracticeTools::openStatistics()
{
    if (!m_statistics) {
        m_statistics = new StatisticsWindow(historyPath(), &m_window);
        (new ToolWindowPlace(m_statistics, &m_window, settingsPath(), QStringLiteral("Statistics")))
            ->place();
    }
    // Only a window already on screen is reloaded here, before it is raised. storeCheck() and
    // storeRecord() make the same test, so a hidden window costs no reading of the history.
    if (m_statistics->isVisible())
        m_statistics->reload();
    m_statistics->show();
    m_statistics->raise();
    m_statistics->activateWindow();
}

void PracticeTools::applyBand(const BandSettings &band)
{
    // An unchanged band stops here, so it neither rewrites the settings file nor sends a signal
    // that would make listeners set up the sound again.
    if (band == m_band)
        return;
    // Stored before the signal goes out, so that a listener calling bandSettings() sees the new
    // band. Windows not created yet are passed over below; they get the band from m_band when they
    // are made.
    m_band = band;
    PracticeSettings(settingsPath()).setBand(m_band);
    m_export->setConditions(m_band.conditions());
    emit bandConditionsChanged(m_band.conditions());
    if (m_course)
        m_course->setBandSummary(m_band.summary());
    if (m_drill)
        m_drill->setBandSummary(m_band.summary());
    if (m_blindCopy)
        m_blindCopy->setBandSummary(m_band.summary());
    if (m_race)
        m_race->setBandSummary(m_band.summary());
    if (m_pileup)
        m_pileup->setBand(m_band.conditions(), m_band.summary());
}

// The windows that block none open beside the main window, so that its text and
// buttons stay in sight, and where they were left the time before.
void PracticeTools::placeBeside(QWidget *window, const QString &key)
{
    (new ToolWindowPlace(window, &m_window, settingsPath(), key))->place();
}

// Called when the menu is about to show and also when a run starts or ends, because an action can
// be triggered by a shortcut without the menu being opened. Check Copy, the statistics, the guide
// and the band conditions are left alone, since they may be opened during a run.
void PracticeTools::enableActions(bool runActive)
{
    m_menu.exportSound->setEnabled(!runActive);
    m_menu.practiceText->setEnabled(!runActive);
    // These sound on the course's clock, which they cannot open without.
    const bool canSound = !runActive && m_courseClock != nullptr;
    m_menu.course->setEnabled(canSound);
    m_menu.drill->setEnabled(canSound);
    m_menu.blindCopy->setEnabled(canSound);
    m_menu.callsignRace->setEnabled(canSound);
    m_menu.pileup->setEnabled(!runActive && m_pileupPlayer != nullptr);
}

// Works everything out from the flags, so the caller must set its flag before calling. Suppose
// only the drill sounds: the Send panel is held, the course, Blind Copy, the race and the pileup
// are given the drill's message, and the drill itself gets no reason, so it does not block itself.
void PracticeTools::shareTheSound()
{
    // A run is not counted here, because it belongs to the main window; the panel is held only for
    // the sounds of the tool windows.
    m_host.holdSendPanel(m_courseSounding || m_drillSounding || m_blindCopySounding ||
                         m_raceSounding || m_checkSounding || m_pileupSounding);
    if (m_practiceText)
        m_practiceText->setEnabled(!m_runSounding);
    // Why a window may not start now: the first other sound under way.
    const auto otherSound = [this](const QObject *window) -> QString {
        // The order of these tests decides which message is shown if more than one flag is set.
        // This one and Check Copy's exempt no window, since neither the main window nor Check Copy
        // is among those asked about below.
        if (m_runSounding)
            return tr("A run is sounding in the main window: press Stop there first.");
        if (m_courseSounding && window != m_course)
            return tr("A lesson of the course is under way: end it first.");
        if (m_drillSounding && window != m_drill)
            return tr("The character drill is under way: end it first.");
        if (m_blindCopySounding && window != m_blindCopy)
            return tr("Blind Copy is under way: end it first.");
        if (m_raceSounding && window != m_race)
            return tr("The callsign race is under way: end it first.");
        if (m_checkSounding)
            return tr("Check Copy is saying the score: a moment.");
        if (m_pileupSounding && window != m_pileup)
            return tr("The pileup is under way: end it first.");
        return {};
    };
    // Called for each existing window on every change, also with an empty reason, which replaces
    // the one given earlier.
    if (m_course)
        m_course->setStartBlocked(otherSound(m_course));
    if (m_drill)
        m_drill->setStartBlocked(otherSound(m_drill));
    if (m_blindCopy)
        m_blindCopy->setStartBlocked(otherSound(m_blindCopy));
    if (m_race)
        m_race->setStartBlocked(otherSound(m_race));
    if (m_pileup)
        m_pileup->setStartBlocked(otherSound(m_pileup));
}

// The window starts from a copy of m_band. Its changed signal is the only thing that leads to
// applyBand(), so the two stay in step without the band being sent back to it.
void PracticeTools::openBandConditions()
{
    if (!m_bandWindow) {
        m_bandWindow = new BandConditionsWindow(m_band, &m_window);
        connect(m_bandWindow, &BandConditionsWindow::changed, this,
                [this](const BandSettings &band) { applyBand(band); });
        placeBeside(m_bandWindow, QStringLiteral("BandConditionsWindow"));
    }
    m_bandWindow->show();
    m_bandWindow->raise();
    m_bandWindow->activateWindow();
}

void PracticeTools::openGuide()
{
    if (!m_guide)
        m_guide = new PracticeGuideWindow(&m_window);
    m_guide->show();
    m_guide->raise();
    m_guide->activateWindow();
}

void PracticeTools::exportSound()
{
    m_export->run();
}

void PracticeTools::storeCheck(const practice::CheckResult &result, practice::RunRecord::Kind kind)
{
    runGuarded(m_checkCopy, [&] {
        const shell::HistoryWriteResult written =
            m_recorder.store(result, kind, QDateTime::currentDateTimeUtc(), m_lastRunMaterial);
        // The weights and the statistics are refreshed before a failed write is reported, since
        // the throw leaves the lambda and would skip them.
        updateWeights();
        if (m_statistics && m_statistics->isVisible())
            m_statistics->reload();
        if (!written.ok())
            throw shell::UserError(written.error);
    });
}

// Adds a new record for each result, without the recorder that keeps a run's checks to one record.
void PracticeTools::storeRecord(QWidget *over, const shell::HistoryRecord &record)
{
    runGuarded(over, [&] {
        // The course, the drill, Blind Copy and the race sound through the band like the
        // runs.
        shell::HistoryRecord heard = record;
        // Filled in on a copy, since the signal's record is const. The noise is the band's at the
        // moment of storing, whereas a run's was noted when it began.
        heard.snrTenthsDb = m_band.snrTenthsDb();
        const shell::HistoryWriteResult written = shell::appendHistory(historyPath(), heard);
        updateWeights();
        if (m_statistics && m_statistics->isVisible())
            m_statistics->reload();
        if (!written.ok())
            throw shell::UserError(written.error);
    });
}

} // namespace keyloft::app
