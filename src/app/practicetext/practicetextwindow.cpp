/*
 * Lets the user choose practice material and sends the text made from it to whoever listens to
 * writeRequested. The fields and their values belong to MaterialChoice; this window lays them out
 * and adds the choice between replacing and appending, and a VoiceBox for speech. The settings
 * file is the link to other windows: showEvent() reads it, hideEvent() writes it, and write() also
 * stores the choice before making anything. Both Write and Copy Blind end in accept(), which hides
 * the window and so passes through hideEvent().
 */
#include "app/practicetext/practicetextwindow.h"

#include "app/practiceparts/formparts.h"
#include "app/practiceparts/materialchoice.h"
#include "app/practiceparts/voicebox.h"
#include "app/widgets/combovalue.h"
#include "app/widgets/errorbox.h"
#include "shell/usererror.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace keyloft::app {

// MaterialChoice makes the field widgets, and the constructor only places them in its grid. The
// stored choice of replacing or appending is set after the layouts have given both radio buttons
// the same parent, since that is what makes them exclude each other.
PracticeTextWindow::PracticeTextWindow(QString settingsPath, QWidget *parent)
    : QDialog(parent), m_settingsPath(std::move(settingsPath)),
      m_material(new MaterialChoice(m_settingsPath, this)),
      m_blindCopy(new QPushButton(tr("Copy &Blind..."))),
      m_replace(new QRadioButton(tr("&Replace the text"))),
      m_append(new QRadioButton(tr("Append at the &end"))), m_voice(new VoiceBox(m_settingsPath)),
      m_status(new QLabel)
{
    setObjectName(QStringLiteral("PracticeTextWindow"));
    setWindowTitle(tr("Practice Text"));

    m_replace->setObjectName(QStringLiteral("replaceRadio"));
    m_append->setObjectName(QStringLiteral("appendRadio"));
    m_status->setObjectName(QStringLiteral("statusLabel"));
    m_status->setWordWrap(true);

    auto *grid = new QGridLayout;
    addFieldRow(grid, 0, 0, tr("&Kind:"), m_material->kind);
    grid->addWidget(m_material->kind, 0, 1, 1, 3);
    addFieldRow(grid, 1, 0, tr("&Amount:"), m_material->amount);
    addFieldRow(grid, 2, 0, tr("Wor&ds from:"), m_material->words);
    grid->addWidget(m_material->words, 2, 1, 1, 3);
    grid->addWidget(m_material->lessonOnly, 3, 1, 1, 4);
    addFieldRow(grid, 4, 0, tr("E&xchange:"), m_material->exchange);
    grid->addWidget(m_material->exchange, 4, 1, 1, 3);
    auto *ownCaption = new QLabel(tr("Own callsigns:"));
    grid->addWidget(ownCaption, 5, 0);
    grid->addWidget(m_material->ownCallsigns, 5, 1, 1, 2);
    auto *ownButtons = new QHBoxLayout;
    ownButtons->addWidget(m_material->loadOwn);
    ownButtons->addWidget(m_material->forgetOwn);
    grid->addLayout(ownButtons, 5, 3);
    addFieldRow(grid, 6, 0, tr("&Seed:"), m_material->seed);
    grid->addWidget(m_material->newSeedButton, 6, 2);
    auto *place = new QHBoxLayout;
    place->addWidget(m_replace);
    place->addWidget(m_append);
    place->addStretch();
    grid->addLayout(place, 7, 1, 1, 4);
    // The empty fifth column takes the spare width, so the fields keep their size when the window
    // is widened.
    grid->setColumnStretch(4, 1);

    auto *writeButton = new QPushButton(tr("&Write"));
    writeButton->setObjectName(QStringLiteral("btnWrite"));
    // Enter writes the text. The other two buttons have autoDefault turned off, or they would take
    // over as the default button while they hold the focus.
    writeButton->setDefault(true);
    m_blindCopy->setObjectName(QStringLiteral("btnCopyBlind"));
    m_blindCopy->setAutoDefault(false);
    // Stays off until setBlindCopyAvailable() says otherwise.
    m_blindCopy->setEnabled(false);
    m_blindCopy->setAccessibleDescription(
        tr("Sounds this material with its text hidden, in the Blind Copy window: copy what "
           "you hear, and it is checked at the end"));
    auto *close = new QPushButton(tr("Close"));
    close->setObjectName(QStringLiteral("btnClose"));
    close->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(writeButton);
    buttons->addWidget(m_blindCopy);
    buttons->addStretch();
    buttons->addWidget(close);

    // Head copy of the material as the Text run sends it: each word said after it.
    m_voice->addSwitch(&VoiceSettings::practiceTextHeadCopy, QStringLiteral("headCopyBox"),
                       tr("S&peak each word after it in the Text run (head copy)"),
                       tr("When the Text run sends the material written here, each word is "
                          "spoken a moment after it has sounded, in a pause of its own"));
    m_voice->addTiming(tr("Spoken af&ter:"), tr("Voice thro&ugh the band's noise"));

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(m_voice);
    layout->addWidget(m_status, 1);
    layout->addLayout(buttons);

    (PracticeSettings(m_settingsPath).practiceText().append ? m_append : m_replace)
        ->setChecked(true);

    connect(m_material, &MaterialChoice::told, m_status, &QLabel::setText);
    // write() throws shell::UserError when no text can be made. It runs inside runGuarded because
    // an exception must not pass from a slot into Qt's event loop.
    connect(writeButton, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { write(); }); });
    connect(m_blindCopy, &QPushButton::clicked, this, [this] {
        // Accepting first hides the window, and hideEvent() then stores the settings. The receiver
        // of the signal therefore finds the material just chosen in the settings file; the other
        // way round it would read the former choice.
        accept();
        emit blindCopyRequested();
    });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    describeComboValues(this);
}

PracticeTextSettings PracticeTextWindow::settings() const
{
    PracticeTextSettings s = m_material->settings();
    // The place of the text is held by this window's radio buttons, so it is filled in over what
    // MaterialChoice returns.
    s.append = m_append->isChecked();
    return s;
}

practice::MaterialRequest PracticeTextWindow::request() const
{
    return m_material->request();
}

void PracticeTextWindow::loadOwnCallsigns(const QString &path)
{
    m_status->setText(m_material->loadOwnCallsigns(path));
}

void PracticeTextWindow::setBlindCopyAvailable(bool available)
{
    m_blindCopy->setEnabled(available);
}

void PracticeTextWindow::setVoice(std::shared_ptr<speech::SpeechRenderer> voice)
{
    m_voice->setVoice(std::move(voice));
}

void PracticeTextWindow::write()
{
    // Stored before anything is made, so the choice is kept even when making the material fails.
    PracticeSettings(m_settingsPath).setPracticeText(settings());
    const practice::Material material = practice::makeMaterial(request());
    // Thrown before the signal and accept(): on failure the text area is left alone and the window
    // stays open for another choice.
    if (!material.ok())
        throw shell::UserError(material.error);
    emit writeRequested(material.text, settings().kind, m_append->isChecked());
    accept();
}

// Shown again, the window shows the material as last chosen, here or in Blind Copy.
void PracticeTextWindow::showEvent(QShowEvent *event)
{
    // The material is loaded first, because the radio button below is set from the settings that
    // m_material then holds.
    m_material->load();
    m_voice->reload();
    (m_material->settings().append ? m_append : m_replace)->setChecked(true);
    QDialog::showEvent(event);
}

// However the window goes (Write, Copy Blind, Close, Escape), what was chosen stays.
void PracticeTextWindow::hideEvent(QHideEvent *event)
{
    // Written from the widgets as they stand. After Write this stores the same values a second
    // time.
    PracticeSettings(m_settingsPath).setPracticeText(settings());
    QDialog::hideEvent(event);
}

} // namespace keyloft::app
