#include "app/course/coursewindow.h"

#include "app/practiceparts/characterpad.h"
#include "app/practiceparts/checkresultpanel.h"
#include "app/practiceparts/formparts.h"
#include "app/practiceparts/voicebox.h"
#include "app/widgets/announcer.h"
#include "app/widgets/combovalue.h"
#include "app/widgets/errorbox.h"
#include "export/lessonexport.h"
#include "practice/characterpattern.h"
#include "practice/clockseededrandom.h"
#include "practice/copycheck.h"
#include "practice/courseorder.h"
#include "practice/courseverdict.h"
#include "progress/checkhistory.h"
#include "shell/historyrecord.h"
#include "shell/usererror.h"
#include "speech/speechrenderer.h"

#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <utility>

namespace keyloft::app {

namespace {

using practice::CourseLesson;
using practice::CourseOrder;

// The silence before the verdict is said: the last key of the copy has just been typed.
constexpr int kVerdictLeadMs = 300;

} // namespace

CourseWindow::CourseWindow(QString settingsPath, int mainPitchHz, keying::SampleClock &clock,
                           QWidget *parent)
    : CopyRoundWindow(parent), m_settingsPath(std::move(settingsPath)),
      m_settings(PracticeSettings(m_settingsPath).course()),
      m_random(std::make_unique<practice::ClockSeededRandom>()), m_order(new QComboBox),
      m_ownOrder(new QLineEdit), m_lesson(namedSpinBox(QStringLiteral("lessonSpin"), 1, 1, {})),
      m_characters(new QLabel), m_pad(new CharacterPad), m_hearNew(new QPushButton),
      m_minutes(namedSpinBox(QStringLiteral("minutesSpin"), CourseLesson::kMinMinutes,
                             CourseLesson::kMaxMinutes, tr(" min"))),
      m_groups(new QComboBox),
      m_characterWpm(namedSpinBox(QStringLiteral("characterWpmSpin"), CourseLesson::kMinWpm,
                                  CourseLesson::kMaxWpm, tr(" wpm"))),
      m_effectiveWpm(
          namedSpinBox(QStringLiteral("effectiveWpmSpin"), 1, CourseLesson::kMaxWpm, tr(" wpm"))),
      m_tone(namedSpinBox(QStringLiteral("toneSpin"), 100, 2000, tr(" Hz"))),
      m_quiet(namedSpinBox(QStringLiteral("quietSpin"), CourseSettings::kMinQuietSeconds,
                           CourseSettings::kMaxQuietSeconds, tr(" s"))),
      m_copy(new QPlainTextEdit), m_status(new QLabel), m_band(bandLabel()),
      m_start(new QPushButton(tr("&Start"))), m_stop(new QPushButton(tr("S&top"))),
      m_export(new QPushButton(tr("&Export Lesson..."))), m_result(new CheckResultPanel),
      m_settingsBox(new QWidget), m_announcer(new Announcer(this)),
      m_voice(new VoiceBox(m_settingsPath))
{
    setRound(new CopyRound(clock, *this, *m_copy));
    setObjectName(QStringLiteral("CourseWindow"));
    setWindowTitle(tr("Course"));
    setSizeGripEnabled(true);

    m_order->setObjectName(QStringLiteral("orderCombo"));
    m_order->addItem(tr("LCWO (lcwo.net)"), int(CourseOrder::Kind::Lcwo));
    m_order->addItem(tr("My own"), int(CourseOrder::Kind::Own));
    m_ownOrder->setObjectName(QStringLiteral("ownOrderEdit"));
    m_ownOrder->setPlaceholderText(tr("Characters in the order to learn them"));
    m_ownOrder->setAccessibleName(tr("Your own order"));
    m_characters->setObjectName(QStringLiteral("charactersLabel"));
    m_groups->setObjectName(QStringLiteral("groupsCombo"));
    m_groups->addItem(tr("5 characters"), false);
    m_groups->addItem(tr("2 to 7 characters"), true);
    m_copy->setObjectName(QStringLiteral("copyEdit"));
    m_copy->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_copy->setAccessibleName(tr("Your copy"));
    // Tab goes on to the next control: a copy has no use for tab characters.
    m_copy->setTabChangesFocus(true);
    m_copy->setPlaceholderText(tr("Press Enter to start, then type what you hear"));
    m_status->setObjectName(QStringLiteral("statusLabel"));
    m_status->setWordWrap(true);
    m_start->setObjectName(QStringLiteral("btnStart"));
    m_stop->setObjectName(QStringLiteral("btnStop"));
    m_export->setObjectName(QStringLiteral("btnExportLesson"));
    m_start->setDefault(true);

    // Settings: what a lesson practises and how it sounds.
    auto *grid = new QGridLayout(m_settingsBox);
    grid->setContentsMargins(0, 0, 0, 0);
    addFieldRow(grid, 0, 0, tr("&Order:"), m_order);
    grid->addWidget(m_ownOrder, 0, 2, 1, 2);
    addFieldRow(grid, 1, 0, tr("&Lesson:"), m_lesson);
    grid->addWidget(m_characters, 1, 2, 1, 2);
    addFieldRow(grid, 2, 0, tr("&Minutes:"), m_minutes);
    addFieldRow(grid, 2, 2, tr("&Groups:"), m_groups);
    addFieldRow(grid, 3, 0, tr("C&haracter speed:"), m_characterWpm);
    addFieldRow(grid, 3, 2, tr("E&ffective speed:"), m_effectiveWpm);
    addFieldRow(grid, 4, 0, tr("To&ne:"), m_tone);
    addFieldRow(grid, 4, 2, tr("Check after &quiet:"), m_quiet);
    m_quiet->setAccessibleDescription(
        tr("After the lesson's last character, the copy is checked once no key has been "
           "pressed for this long, or at once with Enter"));
    addFieldRow(grid, 5, 0, tr("Hea&r:"), m_pad);
    grid->addWidget(m_pad, 5, 1, 1, 3);
    m_hearNew->setObjectName(QStringLiteral("btnHearNew"));
    m_hearNew->setAutoDefault(false);
    m_voice->addSwitch(&VoiceSettings::courseHeadCopy, QStringLiteral("headCopyBox"),
                       tr("Spea&k each group after it (head copy)"),
                       tr("Each group is spoken a moment after it has sounded, in a pause of "
                          "its own"));
    m_voice->addSwitch(&VoiceSettings::courseVerdict, QStringLiteral("sayVerdictBox"),
                       tr("Say the &verdict"),
                       tr("The score and whether the lesson passed are said when they show"));
    m_voice->addTiming(tr("Spoken &after:"), tr("Voice through the &band's noise"));
    round().setVoice(m_voice->voice().get());
    grid->setColumnStretch(3, 1);

    auto *copyLabel = new QLabel(tr("&Your copy:"));
    copyLabel->setBuddy(m_copy);
    auto *close = new QPushButton(tr("Close"));
    close->setObjectName(QStringLiteral("btnClose"));
    close->setAutoDefault(false);
    m_stop->setAutoDefault(false);
    m_export->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_start);
    buttons->addWidget(m_stop);
    buttons->addWidget(m_hearNew);
    buttons->addWidget(m_export);
    buttons->addStretch();
    buttons->addWidget(close);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_settingsBox);
    layout->addWidget(m_voice);
    layout->addWidget(copyLabel);
    layout->addWidget(m_copy, 2);
    layout->addWidget(m_band);
    layout->addWidget(m_status);
    layout->addLayout(buttons);
    layout->addWidget(m_result, 3);

    // The settings as kept; the tone follows the main window's until chosen here.
    m_order->setCurrentIndex(m_order->findData(int(m_settings.orderKind)));
    m_ownOrder->setText(m_settings.ownOrder);
    m_minutes->setValue(m_settings.minutes);
    m_groups->setCurrentIndex(m_settings.randomGroupLengths ? 1 : 0);
    m_characterWpm->setValue(m_settings.characterWpm);
    m_effectiveWpm->setValue(std::min(m_settings.effectiveWpm, m_settings.characterWpm));
    m_tone->setValue(m_settings.pitchHz.value_or(mainPitchHz));
    m_quiet->setValue(m_settings.quietSeconds);
    orderChanged();
    m_lesson->setValue(m_settings.lesson);
    showLessonCharacters();

    connect(m_order, &QComboBox::currentIndexChanged, this, &CourseWindow::orderChanged);
    connect(m_ownOrder, &QLineEdit::textChanged, this, &CourseWindow::orderChanged);
    connect(m_lesson, &QSpinBox::valueChanged, this, &CourseWindow::showLessonCharacters);
    connect(m_characterWpm, &QSpinBox::valueChanged, this,
            [this](int wpm) { m_effectiveWpm->setMaximum(wpm); });
    m_effectiveWpm->setMaximum(m_characterWpm->value());
    m_effectiveWpm->setAccessibleDescription(
        tr("The speed with the longer pauses between characters and words"));
    connect(m_tone, &QSpinBox::valueChanged, this, [this](int hz) { m_settings.pitchHz = hz; });
    connect(m_start, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { start(); }); });
    connect(m_stop, &QPushButton::clicked, this, &CourseWindow::stop);
    connect(m_pad, &CharacterPad::chosen, this, &CourseWindow::hear);
    connect(m_hearNew, &QPushButton::clicked, this, [this] {
        const CourseLesson current = lesson();
        if (!current.order.isEmpty())
            hear(current.newest());
    });
    connect(m_export, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { chooseExportFolder(); }); });
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    connect(&round(), &CopyRound::startRequested, this,
            [this] { runGuarded(this, [this] { start(); }); });
    connect(&round(), &CopyRound::underWayChanged, this, &CourseWindow::setPlaying);
    connect(&round(), &CopyRound::awaitingCopy, this, [this] {
        m_status->setText(tr("Lesson %1 has ended. Finish your copy: it is checked when you "
                             "press Enter, or after %2 s without a key.")
                              .arg(m_sounding.lesson)
                              .arg(round().quietSeconds()));
        m_announcer->announce(m_status->text());
    });
    connect(&round(), &CopyRound::ended, this, &CourseWindow::check);

    setPlaying(false);
    m_status->setText(tr("Press Enter to start the lesson. Copy while it sounds; Escape stops. "
                         "Alt+W plays the newest character first."));
    resize(620, 740);
    describeComboValues(this);
}

CourseWindow::~CourseWindow() = default;

void CourseWindow::setRandomSource(std::unique_ptr<practice::RandomSource> random)
{
    m_random = std::move(random);
}

void CourseWindow::setVoice(std::shared_ptr<speech::SpeechRenderer> voice)
{
    m_voice->setVoice(std::move(voice));
    round().setVoice(m_voice->voice().get());
}

std::optional<practice::HeadCopy> CourseWindow::headCopy() const
{
    if (!m_voice->settings().courseHeadCopy)
        return std::nullopt;
    return m_voice->settings().headCopy(practice::SpokenStyle::Spelled);
}

QString CourseWindow::currentOrder(QString *error) const
{
    if (m_order->currentData().toInt() != int(CourseOrder::Kind::Own))
        return CourseOrder::lcwo();
    const CourseOrder::Parsed parsed = CourseOrder::parse(m_ownOrder->text());
    if (error)
        *error = parsed.error;
    return parsed.error.isEmpty() ? parsed.characters : QString();
}

CourseLesson CourseWindow::lesson() const
{
    CourseLesson lesson;
    lesson.order = currentOrder();
    lesson.lesson = m_lesson->value();
    lesson.minutes = m_minutes->value();
    lesson.randomGroupLengths = m_groups->currentData().toBool();
    lesson.characterWpm = m_characterWpm->value();
    lesson.effectiveWpm = m_effectiveWpm->value();
    lesson.pitchHz = m_tone->value();
    return lesson;
}

void CourseWindow::orderChanged()
{
    const bool own = m_order->currentData().toInt() == int(CourseOrder::Kind::Own);
    m_ownOrder->setEnabled(own);
    QString error;
    const QString order = currentOrder(&error);
    m_lesson->setMaximum(std::max(1, CourseOrder::lastLesson(order.size())));
    showLessonCharacters();
    if (!error.isEmpty())
        m_characters->setText(tr("Your order cannot be used: %1.").arg(error));
}

void CourseWindow::showLessonCharacters()
{
    const CourseLesson current = lesson();
    m_hearNew->setEnabled(!current.order.isEmpty() && !round().isUnderWay());
    if (current.order.isEmpty()) {
        m_pad->setCharacters(QString());
        return;
    }
    m_characters->setText(
        tr("%1  (new: %2)").arg(spacedOut(current.characters()), current.newest()));
    m_pad->setCharacters(current.characters());
    m_hearNew->setText(tr("Hear the ne&w one: %1").arg(current.newest()));
}

// Playing covers the wait for the copy's end too: nothing may change the lesson until
// it is checked.
void CourseWindow::setPlaying(bool playing)
{
    m_settingsBox->setEnabled(!playing);
    m_voice->setEnabled(!playing);
    m_start->setEnabled(!playing);
    m_hearNew->setEnabled(!playing && !lesson().order.isEmpty());
    m_export->setEnabled(!playing);
    m_stop->setEnabled(playing);
    emit soundingChanged(playing || m_saying);
}

// Start stays a button to press: pressed, it tells why nothing starts.
void CourseWindow::setStartBlocked(const QString &why)
{
    m_startBlocked = why;
}

void CourseWindow::setBandSummary(const QString &summary)
{
    showBand(m_band, summary);
}

void CourseWindow::hear(QChar character)
{
    if (round().isUnderWay())
        return;
    if (!m_startBlocked.isEmpty()) {
        m_status->setText(m_startBlocked);
        m_announcer->announce(m_startBlocked);
        return;
    }
    const CourseLesson current = lesson().clamped();
    if (current.order.isEmpty())
        return;
    const QPointer<QWidget> focus = focusWidget();
    m_pad->showHeard(character);
    m_status->setText(
        tr("%1 sounds three times: %2.").arg(character).arg(practice::spokenPattern(character)));
    round().audition(current, QStringLiteral("%1 %1 %1").arg(character),
                     [this, character, focus, lesson = current.lesson] {
                         m_status->setText(tr("That was %1. Press Enter to start lesson %2, "
                                              "or hear another character.")
                                               .arg(character)
                                               .arg(lesson));
                         if (focus && isVisible())
                             focus->setFocus();
                     });
}

void CourseWindow::start()
{
    if (isPlaying() || isAwaitingCopy())
        return;
    if (!m_startBlocked.isEmpty()) {
        m_status->setText(m_startBlocked);
        m_announcer->announce(m_startBlocked);
        return;
    }
    QString error;
    if (currentOrder(&error).isEmpty())
        throw shell::UserError(tr("Your order cannot be used: %1").arg(error));
    const CourseLesson current = lesson().clamped();
    saveSettings();
    m_lessonText = practice::drawLessonText(current, *m_random);
    m_result->clear();
    m_copy->clear();
    m_status->setText(
        tr("Lesson %1 is sounding: type what you hear. Escape stops.").arg(current.lesson));
    m_sounding = current;
    round().setQuietSeconds(m_quiet->value());
    round().play(current, m_lessonText, headCopy());
}

void CourseWindow::stop()
{
    round().stop();
}

void CourseWindow::check(const CopyRound::Sounded &sounded)
{
    const CourseLesson &current = m_sounding;
    if (sounded.sent.isEmpty()) {
        m_status->setText(tr("Stopped before anything was sent. Press Enter to start again."));
        m_announcer->announce(m_status->text());
        return;
    }
    const practice::CheckResult result = practice::checkCopy(sounded.sent, m_copy->toPlainText());
    m_result->showResult(result);
    const practice::CourseVerdict verdict =
        practice::judgeLesson(current, result, sounded.stoppedEarly);
    // What kept the copy below the mark, in the terms of the table beside it.
    QStringList faults;
    if (!verdict.mostErrors.isEmpty())
        faults << tr("Most errors: %1.").arg(listed(verdict.mostErrors));
    if (result.charactersExtra > 0)
        faults << CheckResultPanel::extraNote(result.charactersExtra);
    const QString notKept =
        verdict.keep ? QString() : tr(" Nothing was copied, so the lesson is not kept.");
    const QString percent = spokenPercent(verdict.percent);
    if (verdict.stopped) {
        m_status->setText(tr("%1 % of what sounded. Lesson %2 was stopped before its end, so it "
                             "does not count as passed.%3 Press Enter to take it again.")
                              .arg(verdict.percent, 0, 'f', 1)
                              .arg(current.lesson)
                              .arg(notKept));
        sayVerdict(tr("%1. Stopped before its end.").arg(percent));
    } else if (verdict.passed && verdict.nextLesson > current.lesson) {
        m_status->setText(tr("%1 %: lesson %2 passed. Press Enter for lesson %3, which brings "
                             "in %4; Alt+W plays it first.")
                              .arg(verdict.percent, 0, 'f', 1)
                              .arg(current.lesson)
                              .arg(verdict.nextLesson)
                              .arg(current.order.at(verdict.nextLesson)));
        sayVerdict(tr("%1. Lesson %2 passed.").arg(percent).arg(current.lesson));
    } else if (verdict.passed) {
        m_status->setText(tr("%1 %: the last lesson passed. You copy every character of the "
                             "order; press Enter to practise it again.")
                              .arg(verdict.percent, 0, 'f', 1));
        sayVerdict(tr("%1. The last lesson passed.").arg(percent));
    } else {
        m_status->setText(tr("%1 %: below 90 %. %2%3 Press Enter to take lesson %4 again.")
                              .arg(verdict.percent, 0, 'f', 1)
                              .arg(faults.join(u' '))
                              .arg(notKept)
                              .arg(current.lesson));
        sayVerdict(tr("%1. Below 90 percent.").arg(percent));
    }
    m_announcer->announce(m_status->text());
    m_lesson->setValue(verdict.nextLesson);
    saveSettings();

    if (!verdict.keep)
        return;
    std::optional<shell::HistoryRecord> record = progress::historyRecordOf(
        result, practice::RunRecord::Kind::Text, QDateTime::currentDateTimeUtc());
    if (record) {
        record->kind = shell::HistoryRecord::RunKind::Course;
        record->course = shell::CourseLessonFields{current.lesson, current.characterWpm,
                                                   current.effectiveWpm, verdict.stopped};
        emit lessonChecked(*record);
    }
}

// The course owns the sound while it speaks, as while a lesson sounds.
void CourseWindow::sayVerdict(const QString &verdict)
{
    if (!m_voice->settings().courseVerdict)
        return;
    m_saying = true;
    emit soundingChanged(true);
    round().say(verdict.toStdString(), kVerdictLeadMs, false, [this] {
        m_saying = false;
        emit soundingChanged(round().isUnderWay());
    });
}

void CourseWindow::saveSettings()
{
    m_settings.orderKind = CourseOrder::Kind(m_order->currentData().toInt());
    m_settings.ownOrder = m_ownOrder->text();
    m_settings.lesson = m_lesson->value();
    m_settings.minutes = m_minutes->value();
    m_settings.randomGroupLengths = m_groups->currentData().toBool();
    m_settings.characterWpm = m_characterWpm->value();
    m_settings.effectiveWpm = m_effectiveWpm->value();
    m_settings.quietSeconds = m_quiet->value();
    PracticeSettings(m_settingsPath).setCourse(m_settings);
}

void CourseWindow::chooseExportFolder()
{
    const QString folder = QFileDialog::getExistingDirectory(this, tr("Export Lesson"));
    if (!folder.isEmpty())
        exportLessonTo(folder);
}

void CourseWindow::exportLessonTo(const QString &folder)
{
    QString error;
    if (currentOrder(&error).isEmpty())
        throw shell::UserError(tr("Your order cannot be used: %1").arg(error));
    const CourseLesson current = lesson().clamped();
    const QString text = practice::drawLessonText(current, *m_random);
    exporting::LessonSound sound;
    sound.lesson = current.lesson;
    sound.characterWpm = current.characterWpm;
    sound.effectiveWpm = current.effectiveWpm;
    sound.pitchHz = current.pitchHz;
    // With head copy, the groups are spoken in the file too, if the voice can.
    const bool speaks = headCopy() && m_voice->voice()->isAvailable();
    if (speaks) {
        sound.headCopy = headCopy();
        sound.voice = m_voice->voice();
    }
    const exporting::ExportResult result = exporting::exportLesson(text, folder, sound);
    if (!result.ok())
        throw shell::UserError(result.error);
    const exporting::LessonFiles files = exporting::lessonFiles(folder, current.lesson);
    QString spoken;
    if (speaks)
        spoken = tr(" Each group is spoken after it.");
    else if (headCopy())
        spoken = tr(" Nothing is spoken in it: %1.")
                     .arg(QString::fromStdString(m_voice->voice()->problem()));
    m_status->setText(
        tr("Lesson %1 written: %2 and, with what it sends, %3.%4")
            .arg(current.lesson)
            .arg(QDir::toNativeSeparators(files.sound), QDir::toNativeSeparators(files.text))
            .arg(spoken));
    m_announcer->announce(m_status->text());
}

// Reopened, the window is ready for the next lesson: Enter in the copy box starts it.
void CourseWindow::showEvent(QShowEvent *event)
{
    m_voice->reload();
    QDialog::showEvent(event);
    m_copy->setFocus();
}

// However the window goes (Close, Escape, the title bar), what the learner chose stays.
void CourseWindow::hideEvent(QHideEvent *event)
{
    saveSettings();
    QDialog::hideEvent(event);
}

} // namespace keyloft::app
