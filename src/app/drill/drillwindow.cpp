/*
 * Runs a character drill as a chain of callbacks driven by the player and the event loop, so no
 * step blocks the window. start() creates the drill and calls next(), which keeps a silence;
 * paused() then plays a character, sounded() waits for a key, and take() judges it and queues
 * next() again. m_phase says how a key or a stop is treated at each moment, and m_generation lets
 * a late callback see that its drill has ended. However a drill ends, it goes through finish(),
 * which keeps the result, frees the controls and carries out a close that was put off. hear() uses
 * the same player outside a drill, so the two exclude each other.
 */
#include "app/drill/drillwindow.h"

#include "app/practiceparts/characterpad.h"
#include "app/practiceparts/formparts.h"
#include "app/practiceparts/keypressmoment.h"
#include "app/practiceparts/voicebox.h"
#include "app/widgets/announcer.h"
#include "app/widgets/errorbox.h"
#include "app/widgets/screenreader.h"
#include "keying/sampleclock.h"
#include "practice/characterpattern.h"
#include "practice/clockseededrandom.h"
#include "practice/courselesson.h"
#include "practice/courseorder.h"
#include "practice/headcopy.h"
#include "progress/drillrecord.h"
#include "scoring/copyscore.h"
#include "shell/historyrecord.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

namespace keyloft::app {

namespace {

using Clock = std::chrono::steady_clock;

// The silence before each character: long enough to read the verdict on the last one.
constexpr int kPauseMs = 800;

} // namespace

// The initialisers lean on the order in which the header declares the members: m_settingsPath
// comes before m_voice, which must read the member because the parameter has been moved from, and
// m_link comes before m_player, which is built on it. The widgets are made without a parent and
// get one when the layouts below take them in.
DrillWindow::DrillWindow(QString settingsPath, int mainPitchHz, keying::SampleClock &clock,
                         QWidget *parent)
    : QDialog(parent), m_settingsPath(std::move(settingsPath)), m_mainPitchHz(mainPitchHz),
      m_clock(clock), m_player(clock, m_link),
      m_random(std::make_unique<practice::ClockSeededRandom>()), m_characters(new QComboBox),
      m_pad(new CharacterPad),
      m_length(namedSpinBox(QStringLiteral("lengthSpin"), 5, 500, tr(" characters"))),
      m_startWpm(namedSpinBox(QStringLiteral("startWpmSpin"), practice::CharacterDrill::kMinWpm,
                              practice::CharacterDrill::kMaxWpm, tr(" wpm"))),
      m_timeLimit(namedSpinBox(QStringLiteral("timeLimitSpin"), 200, 10000, tr(" ms"))),
      m_stepUp(namedSpinBox(QStringLiteral("stepUpSpin"), 0, 10, tr(" wpm"))),
      m_stepDown(namedSpinBox(QStringLiteral("stepDownSpin"), 0, 10, tr(" wpm"))),
      m_shown(new QLabel), m_verdict(new QLabel), m_status(new QLabel), m_band(bandLabel()),
      m_voice(new VoiceBox(m_settingsPath)), m_start(new QPushButton(tr("&Start"))),
      m_stop(new QPushButton(tr("S&top"))), m_settingsBox(new QWidget),
      m_announcer(new Announcer(this))
{
    setObjectName(QStringLiteral("DrillWindow"));
    setWindowTitle(tr("Character Drill"));
    setSizeGripEnabled(true);

    m_characters->setObjectName(QStringLiteral("charactersCombo"));
    m_timeLimit->setSingleStep(100);
    m_timeLimit->setAccessibleDescription(tr("A right answer slower than this counts as slow"));
    m_stepUp->setAccessibleDescription(
        tr("The speed goes up by this after a right answer in time"));
    m_stepDown->setAccessibleDescription(tr("The speed goes down by this after a wrong answer"));
    m_shown->setObjectName(QStringLiteral("shownLabel"));
    m_shown->setAlignment(Qt::AlignCenter);
    m_shown->setMinimumHeight(120);
    QFont big = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    big.setPointSize(48);
    big.setBold(true);
    m_shown->setFont(big);
    // Keys go to the window, not to a field, while a drill runs.
    m_shown->setFocusPolicy(Qt::StrongFocus);
    m_shown->setAccessibleName(tr("The character"));
    m_shown->setAccessibleDescription(tr("Press the key of the character you hear"));
    m_verdict->setObjectName(QStringLiteral("verdictLabel"));
    m_verdict->setAlignment(Qt::AlignCenter);
    m_status->setObjectName(QStringLiteral("statusLabel"));
    m_status->setWordWrap(true);
    m_start->setObjectName(QStringLiteral("btnStart"));
    m_stop->setObjectName(QStringLiteral("btnStop"));
    m_start->setDefault(true);
    m_stop->setAutoDefault(false);

    auto *grid = new QGridLayout(m_settingsBox);
    grid->setContentsMargins(0, 0, 0, 0);
    // Added in the order Tab takes them: row by row.
    addFieldRow(grid, 0, 0, tr("&Characters:"), m_characters);
    // Spans columns 1 to 3, the width of both pairs of fields below, since the entries spell out
    // whole lists of characters.
    grid->addWidget(m_characters, 0, 1, 1, 3);
    addFieldRow(grid, 1, 0, tr("&Length:"), m_length);
    addFieldRow(grid, 1, 2, tr("Start s&peed:"), m_startWpm);
    addFieldRow(grid, 2, 0, tr("Time li&mit:"), m_timeLimit);
    addFieldRow(grid, 3, 0, tr("&Faster by:"), m_stepUp);
    addFieldRow(grid, 3, 2, tr("Slo&wer by:"), m_stepDown);
    addFieldRow(grid, 4, 0, tr("Hea&r:"), m_pad);
    grid->addWidget(m_pad, 4, 1, 1, 3);
    // The fields keep their size; the room left goes to the right.
    grid->setColumnStretch(4, 1);
    m_voice->addSwitch(&VoiceSettings::drillCharacter, QStringLiteral("sayCharacterBox"),
                       tr("Sa&y the character after the answer"),
                       tr("The character is said after your answer, or once the time limit "
                          "has passed without one"));
    m_voice->addSwitch(&VoiceSettings::drillRightWrong, QStringLiteral("sayRightWrongBox"),
                       tr("Say ri&ght or wrong"),
                       tr("Whether your answer was right is said after it"));
    m_voice->addBand(tr("Voice through the &band's noise"));
    m_player.setVoice(m_voice->voice().get());
    // Fires once per wait; sounded() starts it anew for each character.
    m_sayAfterLimit.setSingleShot(true);
    connect(&m_sayAfterLimit, &QTimer::timeout, this, [this] {
        // The phase is checked because only a character still without an answer may be given away
        // here. No verdict is passed, and m_said then keeps take() from having the same character
        // said a second time.
        if (m_phase == Phase::Awaiting && m_drill && m_voice->settings().drillCharacter) {
            say(QChar(m_drill->current()), std::nullopt);
            m_said = true;
        }
    });

    auto *close = new QPushButton(tr("Close"));
    close->setObjectName(QStringLiteral("btnClose"));
    close->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_start);
    buttons->addWidget(m_stop);
    buttons->addStretch();
    buttons->addWidget(close);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_settingsBox);
    layout->addWidget(m_voice);
    layout->addWidget(m_shown, 1);
    layout->addWidget(m_verdict);
    layout->addWidget(m_band);
    layout->addWidget(m_status);
    layout->addLayout(buttons);

    const DrillSettings stored = PracticeSettings(m_settingsPath).drill();
    // Fills the combo box first: the stored choice on the next line is an index and needs both
    // entries to exist.
    followCourse();
    m_characters->setCurrentIndex(stored.wholeOrder ? 1 : 0);
    m_length->setValue(stored.length);
    m_timeLimit->setValue(stored.timeLimitMs);
    m_stepUp->setValue(stored.stepUpWpm);
    m_stepDown->setValue(stored.stepDownWpm);

    connect(m_start, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { start(); }); });
    connect(m_stop, &QPushButton::clicked, this, &DrillWindow::stop);
    connect(m_pad, &CharacterPad::chosen, this, &DrillWindow::hear);
    connect(m_characters, &QComboBox::currentIndexChanged, this,
            [this] { m_pad->setCharacters(drillCharacters()); });
    connect(close, &QPushButton::clicked, this, &QDialog::close);

    // Puts the buttons into their idle state, with Start enabled and Stop disabled.
    setRunning(false);
    m_status->setText(tr("Press Enter to start. Press the key of each character you hear; "
                         "Escape ends the drill."));
    resize(520, 420);
    describeComboValues(this);
}

// Defined here rather than in the header, which only forward-declares RandomSource: destroying the
// unique_ptr needs the complete type.
DrillWindow::~DrillWindow() = default;

void DrillWindow::setRandomSource(std::unique_ptr<practice::RandomSource> random)
{
    m_random = std::move(random);
}

void DrillWindow::setVoice(std::shared_ptr<speech::SpeechRenderer> voice)
{
    m_voice->setVoice(std::move(voice));
    // The player gets a bare pointer, so it has to be handed the new voice whenever the voice box
    // changes its own.
    m_player.setVoice(m_voice->voice().get());
}

void DrillWindow::showEvent(QShowEvent *event)
{
    // Shown again, the window picks up what the course has changed since. During a drill this is
    // skipped, because the start speed, the tone and the character list belong to the drill under
    // way.
    if (!isRunning()) {
        followCourse();
        m_voice->reload();
    }
    QDialog::showEvent(event);
}

void DrillWindow::followCourse()
{
    const CourseSettings course = PracticeSettings(m_settingsPath).course();
    // The start speed is taken from the course at each call and is not among the stored drill
    // settings, so a value typed here lasts until the window is next shown.
    m_startWpm->setValue(course.characterWpm);
    m_pitchHz = course.pitchHz.value_or(m_mainPitchHz);
    const practice::CourseLesson lesson = currentLesson(course);
    // Read before clear(), which drops the index to -1. An empty box, as on the first call, also
    // gives -1, which becomes 0: the lesson's entry.
    const int index = std::max(m_characters->currentIndex(), 0);
    m_characters->clear();
    m_characters->addItem(
        tr("Lesson %1: %2").arg(lesson.lesson).arg(spacedOut(lesson.characters())),
        lesson.characters());
    m_characters->addItem(tr("The whole order: %1").arg(spacedOut(lesson.order)), lesson.order);
    m_characters->setCurrentIndex(index);
    // Called outright and not left to the combo box's signal: during construction that signal is
    // not connected yet, and it stays silent when the index does not change.
    m_pad->setCharacters(drillCharacters());
}

QString DrillWindow::drillCharacters() const
{
    return m_characters->currentData().toString();
}

DrillSettings DrillWindow::settingsShown() const
{
    DrillSettings s;
    // Entry 0 is the lesson and entry 1 the whole order, as followCourse() adds them; the
    // constructor maps the stored flag back the same way.
    s.wholeOrder = m_characters->currentIndex() == 1;
    s.length = m_length->value();
    s.timeLimitMs = m_timeLimit->value();
    s.stepUpWpm = m_stepUp->value();
    s.stepDownWpm = m_stepDown->value();
    return s;
}

void DrillWindow::setRunning(bool running)
{
    m_settingsBox->setEnabled(!running);
    m_voice->setEnabled(!running);
    m_start->setEnabled(!running);
    m_stop->setEnabled(running);
    // Keys must reach keyPressEvent() and not a button, so the focus goes to the label, which
    // takes no keys itself.
    if (running)
        m_shown->setFocus();
    emit soundingChanged(running);
}

// Start stays a button to press: pressed, it tells why nothing starts.
void DrillWindow::setStartBlocked(const QString &why)
{
    m_startBlocked = why;
}

void DrillWindow::hear(QChar character)
{
    if (isRunning() || m_player.isPlaying())
        return;
    if (!m_startBlocked.isEmpty()) {
        m_status->setText(m_startBlocked);
        m_announcer->announce(m_startBlocked);
        return;
    }
    practice::CourseLesson sound;
    // Equal character and effective speeds leave the gaps between the three sounds unstretched.
    sound.characterWpm = sound.effectiveWpm = m_startWpm->value();
    sound.pitchHz = m_pitchHz;
    // Disabling the settings box takes the focus away from the pad inside it, so the place is
    // remembered. The QPointer turns null if that widget is destroyed before the sound ends.
    const QPointer<QWidget> focus = focusWidget();
    m_pad->showHeard(character);
    m_settingsBox->setEnabled(false);
    m_start->setEnabled(false);
    // Emitted directly and not through setRunning(), which would also enable Stop and move the
    // focus to the label.
    emit soundingChanged(true);
    m_status->setText(
        tr("%1 sounds three times: %2.").arg(character).arg(practice::spokenPattern(character)));
    // arg() replaces each %1 at once, so K gives "K K K".
    m_player.play(sound, QStringLiteral("%1 %1 %1").arg(character),
                  [this, character, focus](const practice::LessonPlayer::Sounded &) {
                      // Enabled again before the focus is given back, because a disabled widget
                      // cannot take it.
                      m_settingsBox->setEnabled(true);
                      m_start->setEnabled(true);
                      emit soundingChanged(false);
                      m_status->setText(tr("That was %1. Press Enter to start the drill, or "
                                           "hear another character.")
                                            .arg(character));
                      if (focus)
                          focus->setFocus();
                      if (m_closeAfterStop) {
                          m_closeAfterStop = false;
                          close();
                      }
                  });
}

void DrillWindow::setBandSummary(const QString &summary)
{
    showBand(m_band, summary);
}

void DrillWindow::start()
{
    if (isRunning())
        return;
    if (!m_startBlocked.isEmpty()) {
        m_status->setText(m_startBlocked);
        m_announcer->announce(m_startBlocked);
        return;
    }
    const DrillSettings s = settingsShown();
    // Stored as soon as a drill starts; closeEvent() stores them again, with any later change.
    PracticeSettings(m_settingsPath).setDrill(s);
    // From here on isRunning() is true, since it only asks whether m_drill holds a value. The
    // drill is given the settings as they stand now.
    m_drill.emplace(practice::CharacterDrill::Options{drillCharacters(), s.length,
                                                      m_startWpm->value(), s.timeLimitMs,
                                                      s.stepUpWpm, s.stepDownWpm},
                    m_weights, *m_random);
    m_stopRequested = false;
    m_shown->clear();
    m_verdict->clear();
    setRunning(true);
    next();
}

void DrillWindow::stop()
{
    if (!isRunning())
        return;
    m_stopRequested = true;
    m_player.requestStop();
    // While a character sounds, the end is left to the player's callback: sounded() sees
    // m_stopRequested and calls finish(). In a pause or a wait no such step is needed, so the
    // drill ends right here, and a pause callback still to come is dropped by its generation.
    if (m_phase != Phase::Sounding)
        finish();
}

void DrillWindow::next()
{
    // The one place where a drill that has run its full length ends; the last answer comes here
    // like any other.
    if (!m_drill || m_drill->isOver() || m_stopRequested) {
        finish();
        return;
    }
    m_phase = Phase::Pausing;
    m_status->setText(tr("Character %1 of %2 at %3 wpm. Escape ends the drill.")
                          .arg(m_drill->answered() + 1)
                          .arg(m_drill->length())
                          .arg(m_drill->wpm()));
    // A drill ended meanwhile (each end moves the generation on) takes nothing from it.
    const int generation = m_generation;
    m_player.keepSilence(kPauseMs, [this, generation] {
        if (generation == m_generation)
            paused();
    });
}

void DrillWindow::paused()
{
    if (m_stopRequested || !m_drill) {
        finish();
        return;
    }
    practice::CourseLesson sound;
    sound.characterWpm = sound.effectiveWpm = m_drill->wpm();
    sound.pitchHz = m_pitchHz;
    m_phase = Phase::Sounding;
    // Forgets a key kept from an earlier character, which would otherwise be taken as the answer
    // to this one.
    m_early.reset();
    m_shown->setText(QStringLiteral("?"));
    const int generation = m_generation;
    m_player.play(sound, QString(QChar(m_drill->current())),
                  [this, generation](const practice::LessonPlayer::Sounded &) {
                      if (generation == m_generation)
                          sounded();
                  });
}

void DrillWindow::sounded()
{
    // Stopped, or closed, while it sounded.
    if (m_stopRequested || !m_drill) {
        finish();
        return;
    }
    // The clock knows when the tone reached the ear, which can differ from the moment this
    // callback runs. Without such a time, the present moment stands in for it.
    m_heardEnd = m_clock.lastToneHeardAt().value_or(Clock::now());
    m_phase = Phase::Awaiting;
    m_said = false;
    // The limit counts from the heard end, which may lie ahead of now.
    const auto untilHeard =
        std::chrono::duration_cast<std::chrono::milliseconds>(m_heardEnd - Clock::now());
    // With a limit of 1000 ms and a heard end 150 ms ahead, the timer runs 1150 ms; with a heard
    // end 1200 ms ago the sum is -200, and max() makes it 0, so it fires on the next turn of the
    // event loop.
    m_sayAfterLimit.start(std::max(0, m_timeLimit->value() + int(untilHeard.count())));
    emit awaitingAnswer();
    // Judged only now, since m_heardEnd, which the reaction is measured against, was not known
    // while the character sounded.
    if (m_early)
        take(*m_early);
}

std::optional<Clock::time_point> DrillWindow::awaitedSince() const
{
    if (m_phase != Phase::Awaiting)
        return std::nullopt;
    return m_heardEnd;
}

void DrillWindow::take(const Press &press)
{
    // Reckoned again now: the server's latest report of what it has played places the
    // heard end best.
    m_heardEnd = m_clock.lastToneHeardAt().value_or(m_heardEnd);
    const int reaction = reactionMs(press.at, m_heardEnd);
    const practice::CharacterDrill::Answer answer = m_drill->answer(press.key, reaction);
    m_shown->setText(QString(QChar(answer.sent)));
    QString verdict;
    if (!answer.right)
        verdict =
            tr("Wrong: it was %1, you pressed %2").arg(QChar(answer.sent), QChar(answer.given));
    else if (!answer.inTime)
        verdict = tr("Right, but slow");
    else
        verdict = tr("Right");
    m_verdict->setText(tr("%1 (%2 ms)").arg(verdict).arg(answer.reactionMs));
    m_verdict->setProperty("right", answer.right);
    // The character is only painted: the screen reader hears it with the verdict.
    m_announcer->announce(tr("%1. %2").arg(QChar(answer.sent), m_verdict->text()));
    // Stopped before speaking, so that the time limit cannot have the character said once more
    // after its answer.
    m_sayAfterLimit.stop();
    say(QChar(answer.sent), answer.right);
    emit answered(answer);
    // From the event loop, so that no drill nests one call in another.
    m_phase = Phase::Pausing;
    // The phase alone would not do: if the drill is ended and another started before the queued
    // call runs, the phase is Pausing again, but finish() has moved the generation on and the old
    // call does nothing.
    const int generation = ++m_generation;
    QTimer::singleShot(0, this, [this, generation] {
        if (generation == m_generation && m_phase == Phase::Pausing)
            next();
    });
}

// Said before the pause of the next character, which waits behind it.
void DrillWindow::say(QChar character, std::optional<bool> right)
{
    const VoiceSettings &voice = m_voice->settings();
    QStringList parts;
    // Left out when the time limit has already had the character said; the answer then brings only
    // "right" or "wrong", if that is switched on.
    if (voice.drillCharacter && !m_said)
        parts << QString::fromStdString(
            practice::spokenForm(QString(character), practice::SpokenStyle::Spelled));
    if (voice.drillRightWrong && right)
        parts << (*right ? tr("right") : tr("wrong"));
    if (parts.isEmpty())
        return;
    m_player.say(parts.join(QStringLiteral(", ")).toStdString(), 0, voice.throughBand, {});
}

void DrillWindow::finish()
{
    // Several paths can lead here for the same drill; the first empties m_drill and later calls
    // return at once.
    if (!m_drill)
        return;
    m_sayAfterLimit.stop();
    ++m_generation;
    // A character left unanswered is not shown.
    if (m_phase == Phase::Sounding || m_phase == Phase::Awaiting)
        m_shown->clear();
    m_phase = Phase::Idle;
    // The result is copied before the drill is dropped, so drill() can still return it. m_drill is
    // emptied before setRunning(false), so whoever receives soundingChanged(false) finds
    // isRunning() false.
    m_last = std::make_unique<practice::CharacterDrill>(*m_drill);
    m_drill.reset();
    setRunning(false);
    const practice::CharacterDrill &done = *m_last;
    // Without an answer there is nothing to score, so no drillFinished goes out and the history
    // gets no record.
    if (done.answered() == 0) {
        m_status->setText(tr("Ended before any answer. Press Enter to start again."));
    } else {
        m_status->setText(
            tr("%1 %: %2 of %3 right, median reaction %4 ms, %5 wpm at the start "
               "and %6 at the end. Press Enter to drill again.")
                .arg(scoring::copyScorePercent(done.correct(), done.answered(), 0), 0, 'f', 1)
                .arg(done.correct())
                .arg(done.answered())
                .arg(done.medianReactionMs())
                .arg(done.firstWpm())
                .arg(done.wpm()));
        emit drillFinished(progress::drillRecord(done, QDateTime::currentDateTimeUtc()));
    }
    m_announcer->announce(m_status->text());
    m_start->setFocus();
    // A close asked for while the character sounded was put off by closeEvent(); with the drill
    // over it can go ahead.
    if (m_closeAfterStop) {
        m_closeAfterStop = false;
        close();
    }
}

void DrillWindow::keyPressEvent(QKeyEvent *event)
{
    const QString text = event->text();
    // Enter, Escape, Tab and Space fail this test and go on to QDialog, which keeps their usual
    // meaning.
    const bool answerKey = text.size() == 1 && text.at(0).isPrint() && !text.at(0).isSpace();
    if (answerKey && (m_phase == Phase::Sounding || m_phase == Phase::Awaiting)) {
        // Letters are compared in upper case, so k and K are the same answer. The moment comes
        // from the key event, so a press that waits in m_early keeps its own time.
        const Press press{text.at(0).toUpper().unicode(), keyPressMoment(*event)};
        // Pressed before the sound had ended: judged once it has.
        if (m_phase == Phase::Sounding) {
            // Only the first early key counts; further ones cannot correct it.
            if (!m_early)
                m_early = press;
        } else {
            take(press);
        }
        event->accept();
        return;
    }
    // Swallowed, so that a key pressed between two characters is neither judged nor passed on to
    // the dialog.
    if (answerKey && m_phase == Phase::Pausing) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Escape ends a drill; otherwise it closes the window, as in any dialog.
void DrillWindow::reject()
{
    // The first Escape only ends the drill and leaves the window open with the result; the next
    // one can close it.
    if (isRunning()) {
        stop();
        return;
    }
    // A character being heard is cut short after its sound.
    if (m_player.isPlaying()) {
        m_player.requestStop();
        return;
    }
    QDialog::reject();
}

void DrillWindow::closeEvent(QCloseEvent *event)
{
    // For a character started by hear(), the close is refused for now, and the callback given to
    // the player calls close() again once the sound has ended.
    if (m_player.isPlaying() && !isRunning()) {
        m_player.requestStop();
        m_closeAfterStop = true;
        event->ignore();
        return;
    }
    // The drill ends only when the player reports back, so the window stays until finish() sees
    // m_closeAfterStop and closes it, after the answers so far have gone out as a record.
    if (m_phase == Phase::Sounding) {
        stop();
        m_closeAfterStop = true;
        event->ignore();
        return;
    }
    stop();
    PracticeSettings(m_settingsPath).setDrill(settingsShown());
    QDialog::closeEvent(event);
}

} // namespace keyloft::app
