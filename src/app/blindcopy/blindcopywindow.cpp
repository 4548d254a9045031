/*
 * Runs a listening exercise around a CopyRound, which sounds a generated text and reports back by
 * signals. start() makes the text, remembers its kind and seed, clears the last attempt and hands
 * the text to the round; when the round ends, check() compares what was sent with the copy box,
 * shows the verdict, moves to a new seed and may emit a history record. The settings are disabled
 * as one block while a round is under way. A zero-delay timer keeps the displayed length in step
 * with the material and the speeds. Settings are written at the start, after a check and when the
 * window is hidden.
 */
#include "app/blindcopy/blindcopywindow.h"

#include "app/practiceparts/checkresultpanel.h"
#include "app/practiceparts/formparts.h"
#include "app/practiceparts/materialchoice.h"
#include "app/widgets/announcer.h"
#include "app/widgets/combovalue.h"
#include "app/widgets/errorbox.h"
#include "practice/copycheck.h"
#include "practice/material/material.h"
#include "progress/checkhistory.h"
#include "shell/historyrecord.h"
#include "shell/usererror.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace keyloft::app {

namespace {

using practice::CourseLesson;

} // namespace

// Members are initialised in the order the class declares them, and m_settingsPath has to come
// first: m_settings and m_material both read the member, because the parameter has been moved from
// by then.
BlindCopyWindow::BlindCopyWindow(QString settingsPath, int mainPitchHz, keying::SampleClock &clock,
                                 QWidget *parent)
    : CopyRoundWindow(parent), m_settingsPath(std::move(settingsPath)),
      m_settings(PracticeSettings(m_settingsPath).blindCopy()),
      m_material(new MaterialChoice(m_settingsPath, this)),
      m_characterWpm(namedSpinBox(QStringLiteral("characterWpmSpin"), CourseLesson::kMinWpm,
                                  CourseLesson::kMaxWpm, tr(" wpm"))),
      m_effectiveWpm(
          namedSpinBox(QStringLiteral("effectiveWpmSpin"), 1, CourseLesson::kMaxWpm, tr(" wpm"))),
      m_tone(namedSpinBox(QStringLiteral("toneSpin"), 100, 2000, tr(" Hz"))),
      m_quiet(namedSpinBox(QStringLiteral("quietSpin"), CourseSettings::kMinQuietSeconds,
                           CourseSettings::kMaxQuietSeconds, tr(" s"))),
      m_length(new QLabel), m_copy(new QPlainTextEdit), m_status(new QLabel), m_band(bandLabel()),
      m_start(new QPushButton(tr("&Start"))), m_stop(new QPushButton(tr("S&top"))),
      m_result(new CheckResultPanel), m_settingsBox(new QWidget), m_announcer(new Announcer(this))
{
    // The round needs the copy box, so it is made once the members exist, and it must be set
    // before the connections below, which call round().
    setRound(new CopyRound(clock, *this, *m_copy));
    setObjectName(QStringLiteral("BlindCopyWindow"));
    setWindowTitle(tr("Blind Copy"));
    setSizeGripEnabled(true);

    m_characterWpm->setAccessibleName(tr("Character speed"));
    m_effectiveWpm->setAccessibleName(tr("Effective speed"));
    m_tone->setAccessibleName(tr("Tone"));
    m_quiet->setAccessibleName(tr("Check after quiet"));
    m_quiet->setAccessibleDescription(
        tr("After the material's last character, the copy is checked once no key has been "
           "pressed for this long, or at once with Enter"));
    m_length->setObjectName(QStringLiteral("lengthLabel"));
    m_length->setWordWrap(true);
    m_copy->setObjectName(QStringLiteral("copyEdit"));
    m_copy->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_copy->setAccessibleName(tr("Your copy"));
    // Tab goes on to the next control: a copy has no use for tab characters.
    m_copy->setTabChangesFocus(true);
    m_copy->setPlaceholderText(tr("Press Enter to start, then type what you hear"));
    m_status->setObjectName(QStringLiteral("statusLabel"));
    m_status->setWordWrap(true);
    m_start->setObjectName(QStringLiteral("btnStart"));
    m_start->setAccessibleName(tr("Start"));
    m_stop->setObjectName(QStringLiteral("btnStop"));
    m_stop->setAccessibleName(tr("Stop"));
    m_start->setDefault(true);

    // Settings: the material, as Practice Text chooses it, and how it sounds.
    auto *grid = new QGridLayout(m_settingsBox);
    grid->setContentsMargins(0, 0, 0, 0);
    addFieldRow(grid, 0, 0, tr("&Kind:"), m_material->kind);
    addFieldRow(grid, 0, 2, tr("&Amount:"), m_material->amount);
    addFieldRow(grid, 1, 0, tr("&Words from:"), m_material->words);
    addFieldRow(grid, 1, 2, tr("E&xchange:"), m_material->exchange);
    grid->addWidget(m_material->lessonOnly, 2, 1, 1, 4);
    grid->addWidget(new QLabel(tr("Own callsigns:")), 3, 0);
    grid->addWidget(m_material->ownCallsigns, 3, 1, 1, 2);
    auto *ownButtons = new QHBoxLayout;
    ownButtons->addWidget(m_material->loadOwn);
    ownButtons->addWidget(m_material->forgetOwn);
    ownButtons->addStretch();
    grid->addLayout(ownButtons, 3, 3);
    addFieldRow(grid, 4, 0, tr("See&d:"), m_material->seed);
    auto *seedButton = new QHBoxLayout;
    seedButton->addWidget(m_material->newSeedButton);
    seedButton->addStretch();
    grid->addLayout(seedButton, 4, 2, 1, 2);
    addFieldRow(grid, 5, 0, tr("C&haracter speed:"), m_characterWpm);
    addFieldRow(grid, 5, 2, tr("Effective s&peed:"), m_effectiveWpm);
    addFieldRow(grid, 6, 0, tr("Ton&e:"), m_tone);
    addFieldRow(grid, 6, 2, tr("Check after &quiet:"), m_quiet);
    grid->setColumnStretch(4, 1);

    auto *copyLabel = new QLabel(tr("&Your copy:"));
    copyLabel->setBuddy(m_copy);
    auto *close = new QPushButton(tr("Close"));
    close->setObjectName(QStringLiteral("btnClose"));
    close->setAccessibleName(tr("Close"));
    // Push buttons in a dialog are auto-default, so Close or Stop would take Enter from Start
    // whenever it had the focus. Turning that off leaves Start as the one that Enter presses.
    close->setAutoDefault(false);
    m_stop->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_start);
    buttons->addWidget(m_stop);
    buttons->addStretch();
    buttons->addWidget(close);

    auto *layout = new QVBoxLayout(this);
    // The settings keep the height their fields ask for; the copy box and the result
    // give way when the window is small.
    m_settingsBox->setMinimumHeight(m_settingsBox->sizeHint().height());
    layout->addWidget(m_settingsBox);
    // Below the grid, not in it: a line that wraps inside a grid takes its rows' height
    // when the window is narrow.
    layout->addWidget(m_length);
    layout->addWidget(copyLabel);
    layout->addWidget(m_copy, 2);
    layout->addWidget(m_band);
    layout->addWidget(m_status);
    layout->addLayout(buttons);
    layout->addWidget(m_result, 3);

    // How it sounds as kept; the tone follows the main window's until chosen here.
    m_characterWpm->setValue(m_settings.characterWpm);
    // The maximum is set by hand because the connection that normally does it is made further
    // down. It must come before the value: with a character speed of 20, a kept effective speed of
    // 25 is cut to 20.
    m_effectiveWpm->setMaximum(m_characterWpm->value());
    m_effectiveWpm->setAccessibleDescription(
        tr("The speed with the longer pauses between characters and words"));
    m_effectiveWpm->setValue(m_settings.effectiveWpm);
    m_tone->setValue(m_settings.pitchHz.value_or(mainPitchHz));
    m_quiet->setValue(m_settings.quietSeconds);

    // Lowering the character speed pulls the effective speed down with it: going from 25 to 15
    // turns an effective 20 into 15. Raising it again only lifts the limit; the effective speed
    // stays at 15.
    connect(m_characterWpm, &QSpinBox::valueChanged, this,
            [this](int wpm) { m_effectiveWpm->setMaximum(wpm); });
    // Connected after the tone box was filled, so taking over the main window's pitch does not
    // count as a choice. Connected earlier, the first setValue() could store that pitch and the
    // tone would stop following the main window.
    connect(m_tone, &QSpinBox::valueChanged, this, [this](int hz) { m_settings.pitchHz = hz; });
    m_lengthTimer.setSingleShot(true);
    // An interval of zero fires once control is back in the event loop, and starting the timer
    // again before then only restarts it. A character speed change that also lowers the effective
    // speed gives two signals but one new length.
    m_lengthTimer.setInterval(0);
    connect(&m_lengthTimer, &QTimer::timeout, this, &BlindCopyWindow::showLength);
    const auto lengthChanged = [this] { m_lengthTimer.start(); };
    connect(m_material, &MaterialChoice::changed, this, lengthChanged);
    for (QSpinBox *speed : {m_characterWpm, m_effectiveWpm})
        connect(speed, &QSpinBox::valueChanged, this, lengthChanged);
    connect(m_material, &MaterialChoice::told, m_status, &QLabel::setText);
    // start() throws shell::UserError when no material can be made, so both ways into it, this
    // button and the round's startRequested, go through runGuarded() rather than letting the
    // exception escape from a slot.
    connect(m_start, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { start(); }); });
    connect(m_stop, &QPushButton::clicked, this, &BlindCopyWindow::stop);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    connect(&round(), &CopyRound::startRequested, this,
            [this] { runGuarded(this, [this] { start(); }); });
    connect(&round(), &CopyRound::underWayChanged, this, &BlindCopyWindow::setUnderWay);
    connect(&round(), &CopyRound::awaitingCopy, this, [this] {
        m_status->setText(tr("The material has ended. Finish your copy: it is checked when you "
                             "press Enter, or after %1 s without a key.")
                              .arg(round().quietSeconds()));
        m_announcer->announce(m_status->text());
    });
    connect(&round(), &CopyRound::ended, this, &BlindCopyWindow::check);

    // Sets the idle state of the buttons through the same path a round uses. The
    // soundingChanged(false) it emits can't reach the window's creator, who has had no chance to
    // connect yet.
    setUnderWay(false);
    showLength();
    m_status->setText(tr("Press Enter to sound the material. Its text stays hidden: type what "
                         "you hear, and your copy is checked at the end. Escape stops."));
    resize(680, 700);
    describeComboValues(this);
}

BlindCopyWindow::~BlindCopyWindow() = default;

// Both start() and showLength() take the speeds from here, so the length shown is worked out from
// the same values that are played. Fields of the lesson not set here keep their defaults.
CourseLesson BlindCopyWindow::sound() const
{
    CourseLesson lesson;
    lesson.characterWpm = m_characterWpm->value();
    lesson.effectiveWpm = m_effectiveWpm->value();
    lesson.pitchHz = m_tone->value();
    return lesson;
}

// Disabling m_settingsBox disables every field inside it, so a setting added to its grid is locked
// during a round without further work. The copy box is outside it and stays open for typing.
void BlindCopyWindow::setUnderWay(bool underWay)
{
    m_settingsBox->setEnabled(!underWay);
    m_start->setEnabled(!underWay);
    m_stop->setEnabled(underWay);
    emit soundingChanged(underWay);
}

void BlindCopyWindow::setBandSummary(const QString &summary)
{
    showBand(m_band, summary);
}

namespace {

// 250 seconds as "4 min 10 s".
QString duration(int seconds)
{
    // 45 gives "45 s", 120 gives "2 min" with no seconds, and 130 gives "2 min 10 s".
    if (seconds < 60)
        return BlindCopyWindow::tr("%1 s").arg(seconds);
    if (seconds % 60 == 0)
        return BlindCopyWindow::tr("%1 min").arg(seconds / 60);
    return BlindCopyWindow::tr("%1 min %2 s").arg(seconds / 60).arg(seconds % 60);
}

} // namespace

// Makes the whole material from the current request just to measure it. Failure can come in two
// ways, as an error inside the result or as a thrown UserError, and both end up as text in the
// length line, so changing a setting doesn't raise an error box.
void BlindCopyWindow::showLength()
{
    try {
        const practice::Material material = practice::makeMaterial(m_material->request());
        if (!material.ok()) {
            m_length->setText(material.error);
            return;
        }
        // Rounded to whole seconds and shown as at least one: 89.6 becomes 90 and reads "1 min 30
        // s", while 0.3 rounds to 0 and reads "1 s".
        const int seconds = int(std::lround(practice::soundingSeconds(sound(), material.text)));
        m_length->setText(
            tr("At these speeds the material sounds for %1.").arg(duration(std::max(seconds, 1))));
    } catch (const shell::UserError &error) {
        m_length->setText(error.message());
    }
}

void BlindCopyWindow::start()
{
    // The disabled Start button is not enough of a guard, since start() is public and also answers
    // the round's startRequested.
    if (round().isUnderWay())
        return;
    if (!m_startBlocked.isEmpty()) {
        m_status->setText(m_startBlocked);
        m_announcer->announce(m_startBlocked);
        return;
    }
    // The request is taken once, so that the text, kind and seed remembered below belong together.
    // check() needs them later, when the seed in m_material may have moved on.
    const practice::MaterialRequest request = m_material->request();
    const practice::Material material = practice::makeMaterial(request);
    // Thrown before anything is changed: a failed start leaves the earlier copy, result and text
    // in place.
    if (!material.ok())
        throw shell::UserError(material.error);
    saveSettings();
    m_text = material.text;
    m_kind = request.kind;
    m_seed = request.seed;
    m_result->clear();
    m_copy->clear();
    m_status->setText(tr("The material is sounding: type what you hear. Escape stops."));
    // The quiet time goes to the round before it plays; the message shown at the end of the
    // material reads it back from the round, not from the box.
    round().setQuietSeconds(m_quiet->value());
    round().play(sound(), m_text);
}

// Only asks the round to stop. The check is not made here but follows from the round's ended
// signal.
void BlindCopyWindow::stop()
{
    round().stop();
}

void BlindCopyWindow::check(const CopyRound::Sounded &sounded)
{
    // With nothing sent there is nothing to score. Returning here also leaves the seed alone, so
    // the next start can sound the same text.
    if (sounded.sent.isEmpty()) {
        m_status->setText(tr("Stopped before anything was sent. Press Enter to start again."));
        m_announcer->announce(m_status->text());
        return;
    }
    // The copy is compared with what was really sent, not with m_text. After an early stop, the
    // part that never sounded doesn't count as missed.
    const practice::CheckResult result = practice::checkCopy(sounded.sent, m_copy->toPlainText());
    m_result->showResult(result);
    const bool keep = !result.nothingWritten();
    QString verdict = sounded.stoppedEarly
                          ? tr("%1 % of what sounded: the material was stopped before its end.")
                                .arg(result.scorePercent(), 0, 'f', 1)
                          : tr("%1 % copied right.").arg(result.scorePercent(), 0, 'f', 1);
    if (result.charactersExtra > 0)
        verdict += u' ' + CheckResultPanel::extraNote(result.charactersExtra);
    if (!keep)
        verdict += u' ' + tr("Nothing was copied, so the check is not kept.");
    // The next text is another; the one heard can be had again by its seed.
    m_material->newSeed();
    // m_seed is the one start() remembered. The seed in m_material can't be used here, because
    // newSeed() has just replaced it.
    verdict += u' ' + tr("Press Enter for a new text; to hear this one again, set the seed "
                         "back to %1.")
                          .arg(m_seed);
    m_status->setText(verdict);
    m_announcer->announce(verdict);
    // Saved after newSeed(), so the file gets the material's settings as they stand for the next
    // text, even if the window is not hidden for a long while.
    saveSettings();

    if (!keep)
        return;
    // The conversion may give no record, in which case nothing is emitted. The run kind is Text
    // for all material; m_kind tells which sort it was.
    const std::optional<shell::HistoryRecord> record = progress::historyRecordOf(
        result, practice::RunRecord::Kind::Text, QDateTime::currentDateTimeUtc(), m_kind);
    if (record)
        emit copyChecked(*record);
}

// The tone is left out on purpose of the values copied here: m_settings.pitchHz is set only when
// the tone box changes. Copying the box would turn the main window's pitch into a choice made in
// this window.
void BlindCopyWindow::saveSettings()
{
    m_settings.characterWpm = m_characterWpm->value();
    m_settings.effectiveWpm = m_effectiveWpm->value();
    m_settings.quietSeconds = m_quiet->value();
    PracticeSettings file(m_settingsPath);
    file.setPracticeText(m_material->settings());
    file.setBlindCopy(m_settings);
}

// Shown again, the window shows the material as last chosen, here or in Practice Text,
// and is ready: Enter in the copy box starts.
void BlindCopyWindow::showEvent(QShowEvent *event)
{
    m_material->load();
    QDialog::showEvent(event);
    m_copy->setFocus();
}

// However the window goes (Close, Escape, the title bar), what the learner chose stays.
void BlindCopyWindow::hideEvent(QHideEvent *event)
{
    // Saving hangs on the hide event because a dialog's reject() hides it without a close event,
    // so closeEvent() would miss that way out.
    saveSettings();
    QDialog::hideEvent(event);
}

} // namespace keyloft::app
