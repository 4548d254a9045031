/*
 * Checks a typed copy against the last run and shows the score. setRun() supplies the record to
 * compare with and decides whether checking is possible; showRunUnderWay() bars it until the next
 * setRun(). check() then scores the text, updates the panel, announces the sentence and emits
 * checked(). Speech is optional: only after setVoice() has made a player can the score also be
 * spoken, with soundingChanged() marking its beginning and end.
 */
#include "app/checkcopy/checkcopywindow.h"

#include "app/practiceparts/checkresultpanel.h"
#include "app/practiceparts/voicebox.h"
#include "app/sound/qtguithreadlink.h"
#include "app/widgets/announcer.h"
#include "practice/lessonplayer.h"
#include "speech/speechrenderer.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QKeySequence>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace keyloft::app {

namespace {

// The switch has no default, so compilers that warn about unhandled enumerators can point here
// when a kind is added. None gives an empty name; setRun() asks for a name only when the run has a
// kind.
QString runName(practice::RunRecord::Kind kind)
{
    using Kind = practice::RunRecord::Kind;
    switch (kind) {
    case Kind::Letters:
        return CheckCopyWindow::tr("Letters");
    case Kind::Numbers:
        return CheckCopyWindow::tr("Numbers");
    case Kind::Mixed:
        return CheckCopyWindow::tr("Mixed");
    case Kind::Text:
        return CheckCopyWindow::tr("Text");
    case Kind::None:
        break;
    }
    return {};
}

} // namespace

CheckCopyWindow::CheckCopyWindow(QWidget *parent)
    : QDialog(parent), m_runLabel(new QLabel), m_copy(new QPlainTextEdit),
      m_checkButton(new QPushButton(tr("&Check"))), m_result(new CheckResultPanel),
      m_announcer(new Announcer(this))
{
    setObjectName(QStringLiteral("CheckCopyWindow"));
    setWindowTitle(tr("Check Copy"));
    setSizeGripEnabled(true);

    m_runLabel->setObjectName(QStringLiteral("runLabel"));
    m_runLabel->setWordWrap(true);
    m_copy->setObjectName(QStringLiteral("copyEdit"));
    m_copy->setPlaceholderText(tr("Type or paste what you copied here"));
    m_copy->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_copy->setAccessibleName(tr("Your copy"));
    // Tab goes on to the next control: a copy has no use for tab characters.
    m_copy->setTabChangesFocus(true);
    m_checkButton->setObjectName(QStringLiteral("btnCheck"));

    auto *copyLabel = new QLabel(tr("&Your copy:"));
    copyLabel->setBuddy(m_copy);
    // The main window's text area is where the runs write what they send: a copy typed
    // there is mixed with the sending, so this box is the one place for it.
    auto *copyPlace = new QLabel(tr("Type your copy in this box, not in the main window: its text "
                                    "area holds what the runs send, and is not checked."));
    copyPlace->setObjectName(QStringLiteral("copyPlace"));
    copyPlace->setWordWrap(true);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    // The action role keeps the dialog open: a click on such a button makes the button box emit
    // neither accepted nor rejected.
    buttons->addButton(m_checkButton, QDialogButtonBox::ActionRole);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    connect(m_checkButton, &QPushButton::clicked, this, &CheckCopyWindow::check);
    // Ctrl+Enter checks from the copy box, where Enter alone starts a new line.
    auto *checkKeys = new QAction(this);
    // Qt tells the main Return key from the Enter key of the number pad, so both have to be
    // listed.
    checkKeys->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    connect(checkKeys, &QAction::triggered, this, &CheckCopyWindow::check);
    addAction(checkKeys);
    m_checkButton->setToolTip(tr("Check your copy (Ctrl+Enter)"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_runLabel);
    layout->addWidget(copyLabel);
    layout->addWidget(copyPlace);
    layout->addWidget(m_copy, 2);
    layout->addWidget(m_result, 5);
    layout->addWidget(buttons);
    resize(560, 620);
    // An empty record puts the window in its starting state, with Check disabled and the label
    // saying that there is no run yet.
    setRun({});
}

CheckCopyWindow::~CheckCopyWindow() = default;

// The voice controls are built on the first call only, so calling again doesn't add a second set.
// The link and the player are made anew each time, for the clock given.
void CheckCopyWindow::setVoice(const QString &settingsPath, keying::SampleClock &clock,
                               std::shared_ptr<speech::SpeechRenderer> voice)
{
    if (!m_voice) {
        m_voice = new VoiceBox(settingsPath);
        QWidget *say = m_voice->addSwitch(&VoiceSettings::checkScore, QStringLiteral("sayScoreBox"),
                                          tr("Say the &score"),
                                          tr("The score of each check is said as it shows"));
        m_voice->addBand(tr("Voice through the &band's noise"));
        // Below the result, above the buttons; reached after the copy, before them.
        auto *box = static_cast<QVBoxLayout *>(layout());
        // The button box is the last item, so inserting at count() - 1 lands just before it: with
        // the constructor's six items the index is 5, between the result and the buttons.
        box->insertWidget(box->count() - 1, m_voice);
        // Widgets made later go to the end of the tab order, behind the buttons. These two calls
        // chain the copy box, the score switch and the band switch instead.
        QWidget::setTabOrder(m_copy, say);
        QWidget::setTabOrder(say,
                             m_voice->findChild<QWidget *>(QStringLiteral("voiceThroughBandBox")));
    }
    m_voice->setVoice(std::move(voice));
    m_link = std::make_unique<QtGuiThreadLink>();
    m_player = std::make_unique<practice::LessonPlayer>(clock, *m_link);
    // The player gets a bare pointer, so the renderer must be kept alive elsewhere for as long as
    // the player may speak.
    m_player->setVoice(m_voice->voice().get());
}

// The copy stays: a student types it while the run sounds, and the run's end must not
// take it away.
void CheckCopyWindow::setRun(const practice::RunRecord &record)
{
    m_run = record;
    clearResult();
    // Both conditions are needed: a run may have a kind and still have sent nothing, and scoring
    // against an empty text would mean nothing.
    const bool checkable = m_run.kind() != practice::RunRecord::Kind::None && !m_run.isEmpty();
    m_checkButton->setEnabled(checkable);
    const int count = int(m_run.characterCount());
    m_runLabel->setText(checkable ? (count == 1 ? tr("Last run: %1, 1 character sent.")
                                                : tr("Last run: %1, %2 characters sent."))
                                        .arg(runName(m_run.kind()))
                                        .arg(count)
                                  : tr("No run to check yet: send Letters, Numbers, Mixed or Text, "
                                       "copy what you hear, then type or paste your copy here."));
}

// m_run still holds the earlier run at this point. Disabling the button is what keeps a copy of
// the new run from being scored against the old one, until setRun() replaces the record.
void CheckCopyWindow::showRunUnderWay()
{
    clearResult();
    m_checkButton->setEnabled(false);
    m_runLabel->setText(tr("A run is under way: copy what you hear. Check waits for the run "
                           "to end, then checks your copy against it."));
}

void CheckCopyWindow::focusCopy()
{
    m_copy->setFocus(Qt::OtherFocusReason);
}

void CheckCopyWindow::check()
{
    // Ctrl+Enter comes here without passing through the button, so the button's enabled state is
    // tested as the one sign that a check is allowed.
    if (!m_checkButton->isEnabled())
        return;
    const practice::CheckResult result = practice::checkCopy(m_run, m_copy->toPlainText());
    // A check pressed before anything was typed says so, and counts for nothing.
    if (result.nothingWritten()) {
        m_result->showNote(tr("Nothing to check yet: type or paste your copy in the box above."));
        m_announcer->announce(m_result->scoreSentence());
        m_copy->setFocus();
        return;
    }
    showResult(result);
    // The sentence is taken from the panel, so the result has to be shown first; otherwise the
    // announcement would come from what the panel held before.
    m_announcer->announce(m_result->scoreSentence());
    emit checked(result, m_run.kind());
    // setVoice() makes m_voice before m_player, so testing the player is enough to know that
    // m_voice can be used too.
    if (m_player && m_voice->settings().checkScore) {
        // The flag and the signal are raised before say() is called, so the callback's "finished"
        // can't come ahead of them, however short the speech is.
        m_saying = true;
        emit soundingChanged(true);
        m_player->say(spokenPercent(result.scorePercent()).toStdString(), 0,
                      m_voice->settings().throughBand, [this] {
                          m_saying = false;
                          emit soundingChanged(false);
                      });
    }
}

// Called whenever the run changes or a new one begins, so that a score from one run isn't left
// standing beside another.
void CheckCopyWindow::clearResult()
{
    m_result->clear();
}

void CheckCopyWindow::showResult(const practice::CheckResult &result)
{
    m_result->showResult(result);
}

} // namespace keyloft::app
