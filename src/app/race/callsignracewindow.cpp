/*
 * Runs a race in which callsigns are sounded one by one in Morse, typed by the user and scored by
 * CallsignRace. start() makes m_race; next() then keeps a short silence, sound() plays the
 * callsign, sounded() begins the wait for an answer, and take() scores it and leads back to
 * next(). m_phase tells where in this circle the race is, and finish() leaves it, moving the race
 * to m_last. Delayed callbacks carry the m_generation they were made under and do nothing once it
 * has moved on, so a race that has ended cannot disturb the next one.
 */
#include "app/race/callsignracewindow.h"

#include "app/practiceparts/formparts.h"
#include "app/practiceparts/keypressmoment.h"
#include "app/practiceparts/materialchoice.h"
#include "app/widgets/announcer.h"
#include "app/widgets/errorbox.h"
#include "app/widgets/screenreader.h"
#include "keying/sampleclock.h"
#include "practice/clockseededrandom.h"
#include "practice/courselesson.h"
#include "practice/material/owncallsigns.h"
#include "progress/racerecord.h"
#include "shell/historyrecord.h"
#include "shell/usererror.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QShortcut>
#include <QSpinBox>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <array>

namespace keyloft::app {

namespace {

using Clock = std::chrono::steady_clock;
using practice::CallsignRace;

// The silence before each callsign: long enough to see the last one's points.
constexpr int kRacePauseMs = 800;
// Seeds are drawn below this, as Practice Text's are.
constexpr int kRaceSeeds = int(PracticeTextSettings::kMaxSeed) + 1;

// The order is that of the header labels and of widestCells(), so a new column has to be added in
// all three places. kColumns, being last, is their number.
enum Column
{
    kNumberColumn,
    kSentColumn,
    kTypedColumn,
    kSpeedColumn,
    kReactionColumn,
    kHeardColumn,
    kPointsColumn,
    kColumns
};

// The widest a cell of each column usually gets: the table is at least this wide from
// the start, so that a race seldom widens it.
const std::array<QString, kColumns> &widestCells()
{
    static const std::array<QString, kColumns> cells = {
        QStringLiteral("500"),    QStringLiteral("DL/W9WWW/QRP"), QStringLiteral("DL/W9WWW/QRP"),
        QStringLiteral("60 wpm"), QStringLiteral("9999 ms"),      QStringLiteral("twice"),
        QStringLiteral("1200"),
    };
    return cells;
}

// Numbers are set to the right so that their digits line up. The item has no owner until setItem()
// hands it to the table.
QTableWidgetItem *cell(const QString &text, bool number)
{
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft));
    return item;
}

} // namespace

// The clock is kept by reference and shared with the player, so it must outlive the window.
// mainPitchHz is the pitch used when the course's settings hold none. The stored settings are put
// into the fields here, and setRunning(false) near the end brings the buttons into their idle
// state.
CallsignRaceWindow::CallsignRaceWindow(QString settingsPath, int mainPitchHz,
                                       keying::SampleClock &clock, QWidget *parent)
    : QDialog(parent), m_settingsPath(std::move(settingsPath)), m_mainPitchHz(mainPitchHz),
      m_clock(clock), m_player(clock, m_link),
      m_random(std::make_unique<practice::ClockSeededRandom>()), m_source(new QComboBox),
      m_list(new QLabel), m_chooseList(new QPushButton(tr("Choose &List..."))),
      m_count(namedSpinBox(QStringLiteral("callsignsSpin"), RaceSettings::kMinCallsigns,
                           RaceSettings::kMaxCallsigns, tr(" callsigns"))),
      m_startWpm(namedSpinBox(QStringLiteral("startWpmSpin"), CallsignRace::kMinWpm,
                              CallsignRace::kMaxWpm, tr(" wpm"))),
      m_stepUp(
          namedSpinBox(QStringLiteral("stepUpSpin"), 0, CallsignRace::kMaxStepWpm, tr(" wpm"))),
      m_stepDown(
          namedSpinBox(QStringLiteral("stepDownSpin"), 0, CallsignRace::kMaxStepWpm, tr(" wpm"))),
      m_copy(new QLineEdit), m_status(new QLabel), m_score(new QLabel), m_band(bandLabel()),
      m_table(new QTableWidget(0, kColumns)), m_start(new QPushButton(tr("&Start"))),
      m_repeat(new QPushButton(tr("&Repeat (F6)"))), m_stop(new QPushButton(tr("S&top"))),
      m_settingsBox(new QWidget), m_announcer(new Announcer(this))
{
    setObjectName(QStringLiteral("CallsignRaceWindow"));
    setWindowTitle(tr("Callsign Race"));
    setSizeGripEnabled(true);

    m_source->setObjectName(QStringLiteral("sourceCombo"));
    // The order counts: index 1 stands for the user's own list wherever the combo box is read or
    // set.
    m_source->addItem(tr("Built like real ones"));
    m_source->addItem(tr("From your own list"));
    m_list->setObjectName(QStringLiteral("listLabel"));
    m_list->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_chooseList->setObjectName(QStringLiteral("btnChooseList"));
    m_copy->setObjectName(QStringLiteral("copyEdit"));
    m_copy->setAccessibleName(tr("Your copy of the callsign"));
    m_copy->setMaxLength(int(practice::OwnCallsigns::kMaxLength));
    // What callsigns are made of, and nothing else; shown in capitals as it is typed.
    m_copy->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[A-Za-z0-9/]*")), m_copy));
    QFont big = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    big.setPointSize(20);
    big.setBold(true);
    m_copy->setFont(big);
    // The filter sees Enter before the line edit does, and so before the dialog can pass it on to
    // the default button.
    m_copy->installEventFilter(this);
    m_status->setObjectName(QStringLiteral("statusLabel"));
    m_status->setWordWrap(true);
    m_score->setObjectName(QStringLiteral("scoreLabel"));
    m_score->setWordWrap(true);
    m_table->setObjectName(QStringLiteral("resultTable"));
    m_table->setAccessibleName(tr("Callsigns of the race"));
    m_table->setHorizontalHeaderLabels(
        {tr("#"), tr("Sent"), tr("Typed"), tr("Speed"), tr("Reaction"), tr("Heard"), tr("Points")});
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->setWordWrap(false);
    m_table->verticalHeader()->hide();
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setMinimumHeight(160);
    m_start->setObjectName(QStringLiteral("btnStart"));
    m_repeat->setObjectName(QStringLiteral("btnRepeat"));
    m_stop->setObjectName(QStringLiteral("btnStop"));
    // Between races Enter presses Start. During a race the button is disabled and Enter in the
    // copy field belongs to eventFilter().
    m_start->setDefault(true);
    for (QPushButton *button : {m_chooseList, m_repeat, m_stop})
        button->setAutoDefault(false);

    // The settings share one parent widget, so setRunning() can lock them all with a single call.
    auto *grid = new QGridLayout(m_settingsBox);
    grid->setContentsMargins(0, 0, 0, 0);
    addFieldRow(grid, 0, 0, tr("&Callsigns:"), m_source);
    grid->addWidget(m_source, 0, 1, 1, 3);
    auto *listRow = new QHBoxLayout;
    listRow->addWidget(m_list, 1);
    listRow->addWidget(m_chooseList);
    grid->addWidget(new QLabel(tr("Own list:")), 1, 0);
    grid->addLayout(listRow, 1, 1, 1, 4);
    addFieldRow(grid, 2, 0, tr("&Number:"), m_count);
    addFieldRow(grid, 2, 2, tr("Start spee&d:"), m_startWpm);
    addFieldRow(grid, 3, 0, tr("&Faster by:"), m_stepUp);
    addFieldRow(grid, 3, 2, tr("Slo&wer by:"), m_stepDown);
    // The fields keep their size; the room left goes to the right.
    grid->setColumnStretch(4, 1);

    auto *copyRow = new QHBoxLayout;
    auto *copyCaption = new QLabel(tr("&Your copy:"));
    copyCaption->setBuddy(m_copy);
    copyRow->addWidget(copyCaption);
    copyRow->addWidget(m_copy, 1);

    auto *close = new QPushButton(tr("Close"));
    close->setObjectName(QStringLiteral("btnClose"));
    close->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_start);
    buttons->addWidget(m_repeat);
    buttons->addWidget(m_stop);
    buttons->addStretch();
    buttons->addWidget(close);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_settingsBox);
    layout->addLayout(copyRow);
    layout->addWidget(m_score);
    layout->addWidget(m_table, 1);
    layout->addWidget(m_band);
    layout->addWidget(m_status);
    layout->addLayout(buttons);

    const RaceSettings stored = PracticeSettings(m_settingsPath).race();
    m_source->setCurrentIndex(stored.ownList ? 1 : 0);
    m_ownListPath = stored.ownCallsignsPath;
    m_count->setValue(stored.callsigns);
    m_startWpm->setValue(stored.startWpm);
    m_stepUp->setValue(stored.stepUpWpm);
    m_stepDown->setValue(stored.stepDownWpm);
    showList();
    fitTable();

    // start() throws when the user's own list is missing or cannot be used; runGuarded keeps the
    // exception from leaving the slot.
    connect(m_start, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { start(); }); });
    connect(m_repeat, &QPushButton::clicked, this, &CallsignRaceWindow::repeat);
    connect(new QShortcut(QKeySequence(Qt::Key_F6), this), &QShortcut::activated, this,
            &CallsignRaceWindow::repeat);
    connect(m_stop, &QPushButton::clicked, this, &CallsignRaceWindow::stop);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    // setText() does not emit textEdited, so this does not call itself. It does move the cursor to
    // the end, which would spoil a correction in the middle: after a letter typed at the second
    // place of "W1AW" the cursor has to stay there, and is put back.
    connect(m_copy, &QLineEdit::textEdited, this, [this](const QString &text) {
        const int at = m_copy->cursorPosition();
        m_copy->setText(text.toUpper());
        m_copy->setCursorPosition(at);
    });
    connect(m_chooseList, &QPushButton::clicked, this, [this] {
        // The dialog opens in the folder of the list in use, or in Qt's default folder when none
        // is chosen.
        const QString folder =
            m_ownListPath.isEmpty() ? QString() : QFileInfo(m_ownListPath).absolutePath();
        const QString path = QFileDialog::getOpenFileName(this, tr("Own Callsigns"), folder,
                                                          tr("Text Files (*.txt);;All Files (*)"));
        if (path.isEmpty())
            return;
        runGuarded(this, [this, &path] {
            // Read before anything is changed. If the file is refused, the exception leaves the
            // former list and the chosen source as they were.
            const practice::OwnCallsigns own = readOwnCallsigns(path);
            m_ownListPath = path;
            m_source->setCurrentIndex(1);
            showList();
            const QString file = QFileInfo(path).fileName();
            m_status->setText(
                own.callsigns.size() == 1
                    ? tr("1 callsign read from %1.").arg(file)
                    : tr("%1 callsigns read from %2.").arg(own.callsigns.size()).arg(file));
        });
    });

    setRunning(false);
    m_status->setText(tr("Press Enter to start. Type each callsign you hear and press Enter; "
                         "F6 hears it once more, Escape ends the race."));
    resize(600, 560);
    describeComboValues(this);
}

CallsignRaceWindow::~CallsignRaceWindow() = default;

void CallsignRaceWindow::setRandomSource(std::unique_ptr<practice::RandomSource> random)
{
    m_random = std::move(random);
}

void CallsignRaceWindow::showList()
{
    m_list->setText(m_ownListPath.isEmpty() ? tr("none chosen")
                                            : QDir::toNativeSeparators(m_ownListPath));
}

RaceSettings CallsignRaceWindow::settingsShown() const
{
    RaceSettings s;
    s.callsigns = m_count->value();
    s.startWpm = m_startWpm->value();
    s.stepUpWpm = m_stepUp->value();
    s.stepDownWpm = m_stepDown->value();
    s.ownList = m_source->currentIndex() == 1;
    s.ownCallsignsPath = m_ownListPath;
    return s;
}

// Gives the callsigns of a new race. With the first source, own stays empty. With the second, the
// file is read again at each start, so edits made to it since the last race count. The seed comes
// from m_random, which setRandomSource() can replace to make the draw predictable.
QStringList CallsignRaceWindow::callsignsToRace() const
{
    QStringList own;
    if (m_source->currentIndex() == 1) {
        if (m_ownListPath.isEmpty())
            throw shell::UserError(
                tr("Choose your list of callsigns first (Choose List...), or race callsigns "
                   "built like real ones"));
        own = readOwnCallsigns(m_ownListPath).callsigns;
    }
    return practice::raceCallsigns(m_count->value(), own,
                                   std::uint32_t(m_random->draw(kRaceSeeds)));
}

// Switches the window between racing and idle. The copy field is enabled before it is given the
// focus, because a disabled widget cannot take it. Listeners to soundingChanged hear true for the
// whole race, including the pauses and the waits for an answer.
void CallsignRaceWindow::setRunning(bool running)
{
    m_settingsBox->setEnabled(!running);
    m_start->setEnabled(!running);
    m_stop->setEnabled(running);
    m_repeat->setEnabled(running);
    m_copy->setEnabled(running);
    if (running)
        m_copy->setFocus();
    emit soundingChanged(running);
}

// Start stays a button to press: pressed, it tells why nothing starts.
void CallsignRaceWindow::setStartBlocked(const QString &why)
{
    m_startBlocked = why;
}

void CallsignRaceWindow::setBandSummary(const QString &summary)
{
    showBand(m_band, summary);
}

// Begins a race unless one is running or a reason not to start has been set, which is then shown
// and announced. The settings are stored first, so they are kept even when no callsigns can be
// had. The table and score of the last race are cleared only after the new race exists.
void CallsignRaceWindow::start()
{
    if (isRunning())
        return;
    if (!m_startBlocked.isEmpty()) {
        m_status->setText(m_startBlocked);
        m_announcer->announce(m_startBlocked);
        return;
    }
    const RaceSettings s = settingsShown();
    PracticeSettings settings(m_settingsPath);
    settings.setRace(s);
    // The pitch is settled once here and holds for the whole race.
    m_pitchHz = settings.course().pitchHz.value_or(m_mainPitchHz);
    // callsignsToRace() is evaluated before m_race is filled. If it throws, no race exists and the
    // results of the last one stay on show.
    m_race.emplace(callsignsToRace(),
                   CallsignRace::Options{s.startWpm, s.stepUpWpm, s.stepDownWpm});
    // Has to be cleared before next(), which would otherwise end the race at once.
    m_stopRequested = false;
    m_table->setRowCount(0);
    fitTable();
    m_copy->clear();
    showScore();
    setRunning(true);
    next();
}

// Ends the race early. While a callsign sounds, the player is only asked to stop, and its callback
// reaches sounded(), which sees m_stopRequested and finishes. In the other phases no callsign is
// sounding, so the race is finished here.
void CallsignRaceWindow::stop()
{
    if (!isRunning())
        return;
    m_stopRequested = true;
    m_player.requestStop();
    if (m_phase != Phase::Sounding)
        finish();
}

void CallsignRaceWindow::repeat()
{
    // The race itself is asked last, since a repeat it grants is noted in the result. A press in
    // the pause, or after the answer has been logged, must not use it up.
    if (!m_race || m_early || !(m_phase == Phase::Sounding || m_phase == Phase::Awaiting) ||
        !m_race->repeat())
        return;
    // While waiting, the callsign is played again at once. While it still sounds, the wish is only
    // noted, and sounded() plays it again when the first time is over.
    if (m_phase == Phase::Awaiting)
        sound();
    else
        m_repeatPending = true;
}

// Leads to the next callsign, or to finish() when none is left or a stop was asked for. The copy
// field is made writable again, since an early Enter locks it, but it is not cleared: letters
// typed during the pause are kept.
void CallsignRaceWindow::next()
{
    if (!m_race || m_race->isOver() || m_stopRequested) {
        finish();
        return;
    }
    m_phase = Phase::Pausing;
    m_early.reset();
    m_repeatPending = false;
    m_copy->setReadOnly(false);
    // The callsign to come is one more than those answered: after 4 answers of 25 this reads
    // "Callsign 5 of 25".
    m_status->setText(tr("Callsign %1 of %2 at %3 wpm. Type it and press Enter; F6 hears it "
                         "once more, Escape ends the race.")
                          .arg(m_race->answered() + 1)
                          .arg(m_race->length())
                          .arg(m_race->wpm()));
    // A race ended meanwhile (each end moves the generation on) takes nothing from it.
    const int generation = m_generation;
    m_player.keepSilence(kRacePauseMs, [this, generation] {
        if (generation == m_generation)
            sound();
    });
}

void CallsignRaceWindow::sound()
{
    if (m_stopRequested || !m_race) {
        finish();
        return;
    }
    practice::CourseLesson lesson;
    // Characters and overall pace both take the race's present speed, which is asked for anew each
    // time because an answer may have changed it.
    lesson.characterWpm = lesson.effectiveWpm = m_race->wpm();
    lesson.pitchHz = m_pitchHz;
    // Set before playing starts, so that Enter, F6 and Stop are treated as coming during the
    // sound.
    m_phase = Phase::Sounding;
    const int generation = m_generation;
    m_player.play(lesson, m_race->current(),
                  [this, generation](const practice::LessonPlayer::Sounded &) {
                      if (generation == m_generation)
                          sounded();
                  });
}

// Called when the player is done with a callsign, whether it was played out or stopped. It
// finishes a stopped race, plays the callsign again if F6 asked for it, or opens the wait for the
// answer. An answer logged during the sound is judged at once.
void CallsignRaceWindow::sounded()
{
    // Stopped, or closed, while it sounded.
    if (m_stopRequested || !m_race) {
        finish();
        return;
    }
    // Reactions count from when the last tone was heard. When the clock cannot tell, the present
    // moment stands in.
    m_heardEnd = m_clock.lastToneHeardAt().value_or(Clock::now());
    // The exchange clears the wish whichever way the test goes. If F6 was followed by Enter during
    // the same sound, the answer wins and the callsign is not played again.
    if (std::exchange(m_repeatPending, false) && !m_early) {
        sound();
        return;
    }
    m_phase = Phase::Awaiting;
    emit awaitingAnswer();
    // awaitingAnswer has been emitted by now, so listeners get the same order of signals for an
    // early answer as for any other.
    if (m_early)
        take(*m_early);
}

// The moment from which the reaction is counted, given only while an answer is awaited. In other
// phases m_heardEnd may still belong to an earlier sound.
std::optional<Clock::time_point> CallsignRaceWindow::awaitedSince() const
{
    if (m_phase != Phase::Awaiting)
        return std::nullopt;
    return m_heardEnd;
}

// Judges one answer and sets up the step to the next callsign. It serves both an Enter pressed
// while waiting and one stored in m_early, so press.at can lie before the end of the sound.
void CallsignRaceWindow::take(const Press &press)
{
    // Reckoned again now: the server's latest report of what it has played places the
    // heard end best.
    m_heardEnd = m_clock.lastToneHeardAt().value_or(m_heardEnd);
    const int reaction = reactionMs(press.at, m_heardEnd);
    const CallsignRace::Result result = m_race->answer(press.typed, reaction);
    addResult(result);
    showScore();
    m_copy->clear();
    emit answered(result);
    // From the event loop, so that no race nests one call in another.
    m_phase = Phase::Pausing;
    // Moving the generation on makes callbacks of the callsign just answered stale. The timer's
    // own callback keeps the new number and also checks the phase, so a race stopped before the
    // event loop runs it does not go on.
    const int generation = ++m_generation;
    QTimer::singleShot(0, this, [this, generation] {
        if (generation == m_generation && m_phase == Phase::Pausing)
            next();
    });
}

// Adds a row for the answer and speaks it. Rows are numbered from 1, and an empty copy is shown as
// "(nothing)" so that the cell does not look unfilled. A wrong copy is red, with the right
// callsign in its tooltip.
void CallsignRaceWindow::addResult(const CallsignRace::Result &result)
{
    const int row = m_table->rowCount();
    m_table->insertRow(row);
    m_table->setItem(row, kNumberColumn, cell(QString::number(row + 1), true));
    m_table->setItem(row, kSentColumn, cell(result.sent, false));
    QTableWidgetItem *typed = cell(result.typed.isEmpty() ? tr("(nothing)") : result.typed, false);
    if (!result.right) {
        typed->setForeground(QColor(0xb0, 0x00, 0x20));
        typed->setToolTip(tr("Wrong: it was %1").arg(result.sent));
    }
    m_table->setItem(row, kTypedColumn, typed);
    m_table->setItem(row, kSpeedColumn, cell(tr("%1 wpm").arg(result.wpm), true));
    m_table->setItem(row, kReactionColumn, cell(tr("%1 ms").arg(result.reactionMs), true));
    m_table->setItem(row, kHeardColumn, cell(result.repeated ? tr("twice") : tr("once"), false));
    m_table->setItem(row, kPointsColumn, cell(QString::number(result.points), true));
    // Only after all cells are set, since the widths are measured from the texts in the table.
    fitTable();
    m_table->scrollToBottom();
    // The table's new row is only painted: the screen reader hears it.
    m_announcer->announce(
        result.right ? tr("%1 right: %2 points (%3 ms)")
                           .arg(result.sent)
                           .arg(result.points)
                           .arg(result.reactionMs)
                     : tr("Wrong: it was %1, you typed %2 (%3 ms)")
                           .arg(result.sent, result.typed.isEmpty() ? tr("nothing") : result.typed)
                           .arg(result.reactionMs));
}

// Gives each column the widest of three things: its header, its sample from widestCells(), and the
// texts it holds. The header is in Fixed mode, so widths change only through this call. It is also
// made on an emptied table, where columns widened by a long text shrink back to the sample.
void CallsignRaceWindow::fitTable()
{
    QHeaderView *header = m_table->horizontalHeader();
    const QFontMetrics metrics = m_table->fontMetrics();
    // A cell's text has a margin on either side, as the view draws it, and the grid's
    // line takes a pixel of the cell.
    const int margins =
        2 * (m_table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_table) + 1) + 2;
    int width = 0;
    for (int column = 0; column < kColumns; ++column) {
        int wanted = std::max(header->sectionSizeHint(column),
                              metrics.horizontalAdvance(widestCells().at(column)) + margins);
        for (int row = 0; row < m_table->rowCount(); ++row) {
            if (const QTableWidgetItem *item = m_table->item(row, column))
                wanted = std::max(wanted, metrics.horizontalAdvance(item->text()) + margins);
        }
        header->resizeSection(column, wanted);
        width += wanted;
    }
    // Room for the vertical scroll bar is counted in from the start, so its appearance in a long
    // race does not cover part of the last column.
    m_table->setMinimumWidth(width + 2 * m_table->frameWidth() +
                             m_table->verticalScrollBar()->sizeHint().width());
}

// Shows the running score, or nothing before the first answer; start() relies on this to clear the
// line of the last race. The top speed is left out while it is 0. A full line reads "Score: 900
// points, 2 of 3 right, top speed 26 wpm."
void CallsignRaceWindow::showScore()
{
    const CallsignRace *shown = race();
    if (!shown || shown->answered() == 0) {
        m_score->clear();
        return;
    }
    QString score = tr("Score: %1 points, %2 of %3 right")
                        .arg(shown->points())
                        .arg(shown->right())
                        .arg(shown->answered());
    if (shown->topWpm() > 0)
        score += tr(", top speed %1 wpm").arg(shown->topWpm());
    m_score->setText(score + u'.');
}

// The single way out of a race, whether it was played to the end, stopped or closed. Without a
// race it returns at once, so a late second call does no harm. A race with at least one answer is
// reported through raceFinished even when it was broken off; one without answers is not.
void CallsignRaceWindow::finish()
{
    if (!m_race)
        return;
    // Makes the callbacks still under way stale, such as the end of a silence begun before the
    // race was stopped.
    ++m_generation;
    m_phase = Phase::Idle;
    m_early.reset();
    m_repeatPending = false;
    m_copy->setReadOnly(false);
    // Copied before m_race is emptied, because the summary below and later readers of the result
    // still need it.
    m_last = std::make_unique<CallsignRace>(*m_race);
    m_race.reset();
    setRunning(false);
    const CallsignRace &done = *m_last;
    if (done.answered() == 0) {
        m_status->setText(tr("Ended before any answer. Press Enter to start again."));
    } else {
        const QString over =
            done.isOver()
                ? tr("Race over")
                : tr("Race ended after %1 of %2 callsigns").arg(done.answered()).arg(done.length());
        m_status->setText(tr("%1: %2 points, %3 of %4 right; %5 wpm at the start, %6 at the "
                             "end. Press Enter to race again.")
                              .arg(over)
                              .arg(done.points())
                              .arg(done.right())
                              .arg(done.answered())
                              .arg(done.firstWpm())
                              .arg(done.wpm()));
        emit raceFinished(progress::raceRecord(done, QDateTime::currentDateTimeUtc()));
    }
    m_announcer->announce(m_status->text());
    // setRunning(false) has disabled the copy field and enabled Start, so the focus goes there and
    // Enter begins another race.
    m_start->setFocus();
    if (m_closeAfterStop) {
        // Cleared before close(), which comes back through closeEvent(). The phase is Idle by
        // then, so this time the window does close.
        m_closeAfterStop = false;
        close();
    }
}

// Takes Enter in the copy field for the race and lets other events through. While waiting it
// answers, during the sound it is stored, and in the pause it is swallowed without effect, so a
// key pressed twice does not answer the next callsign with nothing.
bool CallsignRaceWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_copy || event->type() != QEvent::KeyPress || !isRunning())
        return QDialog::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return QDialog::eventFilter(watched, event);
    // The moment comes from the key event itself, so time the event spent waiting in the queue
    // need not count as reaction.
    const Press press{m_copy->text(), keyPressMoment(*key)};
    if (m_phase == Phase::Awaiting) {
        take(press);
    } else if (m_phase == Phase::Sounding && !m_early) {
        // Logged before the sound had ended: judged once it has, the copy as it stood.
        m_early = press;
        // The copy is logged and can no longer be changed; next() unlocks the field. Further
        // presses of Enter during this sound find m_early set and are dropped.
        m_copy->setReadOnly(true);
    }
    return true;
}

// Escape ends a race; otherwise it closes the window, as in any dialog.
void CallsignRaceWindow::reject()
{
    if (isRunning()) {
        stop();
        return;
    }
    QDialog::reject();
}

// A callsign that is sounding must end first. The close is refused, the player is asked to stop,
// and finish() closes the window once the player has reported back. In other phases stop()
// finishes the race at once and the window closes now, with the settings stored as shown even if
// no race was started.
void CallsignRaceWindow::closeEvent(QCloseEvent *event)
{
    if (m_phase == Phase::Sounding) {
        stop();
        m_closeAfterStop = true;
        event->ignore();
        return;
    }
    stop();
    PracticeSettings(m_settingsPath).setRace(settingsShown());
    QDialog::closeEvent(event);
}

} // namespace keyloft::app
