/*
 * Shows the shared voice settings as a group box and writes a change to the settings file as soon
 * as it is made. A window first adds its switches with addSwitch(), then calls addTiming() or
 * addBand() once, which places the remaining rows below the switches and fills in the stored
 * values. From then on values go two ways: show() puts settings into the widgets, and keep() takes
 * them from the widgets into the file. The flag m_showing keeps the first from setting off the
 * second. Both end in checkVoice(), which explains a voice that cannot speak.
 */
#include "app/practiceparts/voicebox.h"

#include "app/practiceparts/formparts.h"
#include "speech/flitevoice.h"
#include "speech/speechrenderer.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <utility>

namespace keyloft::app {

std::shared_ptr<speech::SpeechRenderer> programVoice()
{
    // Built at the first call and shared by later ones; the static keeps a reference of its own,
    // so the renderer outlives the windows that use it.
    static const auto voice =
        std::make_shared<speech::SpeechRenderer>(std::make_unique<speech::FliteVoice>());
    return voice;
}

QString spokenPercent(double percent)
{
    // One decimal, and a bare ".0" is cut off: 92.46 gives "92.5", while 99.96 rounds to "100.0"
    // and is said as "100". QString::number writes a point in every locale, so the test for ".0"
    // holds.
    QString figure = QString::number(percent, 'f', 1);
    if (figure.endsWith(QLatin1String(".0")))
        figure.chop(2);
    return VoiceBox::tr("%1 percent").arg(figure);
}

VoiceBox::VoiceBox(QString settingsPath, QWidget *parent)
    : QGroupBox(tr("Voice"), parent), m_settingsPath(std::move(settingsPath)),
      m_settings(PracticeSettings(m_settingsPath).voice()), m_voice(programVoice()),
      m_throughBand(new QCheckBox), m_missing(new QLabel)
{
    setObjectName(QStringLiteral("voiceBox"));
    m_throughBand->setObjectName(QStringLiteral("voiceThroughBandBox"));
    m_throughBand->setAccessibleDescription(
        tr("The voice is heard through the band's noise, fading and second station as the "
           "Morse is; otherwise the band falls silent while it speaks"));
    m_missing->setObjectName(QStringLiteral("voiceMissingLabel"));
    m_missing->setWordWrap(true);
    m_missing->setVisible(false);
    // Two columns: the switches side by side, then the delay beside the band.
    auto *grid = new QGridLayout(this);
    grid->setColumnStretch(1, 1);
    connect(m_throughBand, &QCheckBox::toggled, this, &VoiceBox::keep);
}

// The number of switches so far gives the cell: the third finds count 2 and goes to row 1, column
// 0. The box is checked before toggled is connected, so that showing the stored value writes
// nothing.
QCheckBox *VoiceBox::addSwitch(bool VoiceSettings::*member, const QString &objectName,
                               const QString &caption, const QString &description)
{
    auto *box = new QCheckBox(caption);
    box->setObjectName(objectName);
    box->setAccessibleDescription(description);
    box->setChecked(m_settings.*member);
    auto *grid = static_cast<QGridLayout *>(layout());
    const auto count = static_cast<int>(m_switches.size());
    grid->addWidget(box, count / 2, count % 2);
    m_switches.emplace_back(box, member);
    connect(box, &QCheckBox::toggled, this, &VoiceBox::keep);
    checkVoice();
    return box;
}

void VoiceBox::addTiming(const QString &delayCaption, const QString &bandCaption)
{
    m_delay = namedSpinBox(QStringLiteral("voiceDelaySpin"), practice::HeadCopy::kMinDelayMs,
                           practice::HeadCopy::kMaxDelayMs, tr(" ms"));
    m_delay->setSingleStep(100);
    m_delay->setAccessibleDescription(
        tr("The silence between a word's last tone and the voice that says it"));
    connect(m_delay, &QSpinBox::valueChanged, this, &VoiceBox::keep);
    auto *grid = static_cast<QGridLayout *>(layout());
    // The first row below the switches, a half-filled one counted as full: one or two switches
    // give row 1, three give row 2. A switch added later would land in a taken row.
    const auto row = static_cast<int>(m_switches.size() + 1) / 2;
    auto *delay = new QHBoxLayout;
    auto *caption = new QLabel(delayCaption);
    caption->setBuddy(m_delay);
    delay->addWidget(caption);
    delay->addWidget(m_delay);
    delay->addStretch();
    grid->addLayout(delay, row, 0);
    // Comes last because addBand() calls show(), which fills the delay only once m_delay exists.
    addBand(bandCaption);
}

void VoiceBox::addBand(const QString &bandCaption)
{
    m_throughBand->setText(bandCaption);
    auto *grid = static_cast<QGridLayout *>(layout());
    const auto row = static_cast<int>(m_switches.size() + 1) / 2;
    grid->addWidget(m_throughBand, row, 1);
    grid->addWidget(m_missing, row + 1, 0, 1, 2);
    show(m_settings);
}

void VoiceBox::setVoice(std::shared_ptr<speech::SpeechRenderer> voice)
{
    m_voice = std::move(voice);
    checkVoice();
}

void VoiceBox::reload()
{
    show(PracticeSettings(m_settingsPath).voice());
}

void VoiceBox::show(const VoiceSettings &settings)
{
    // setChecked() and setValue() emit their signals at once. Without the flag the first of them
    // would run keep() and store the widgets not yet set with their old values.
    m_showing = true;
    m_settings = settings;
    for (const auto &[box, member] : m_switches)
        box->setChecked(m_settings.*member);
    if (m_delay)
        m_delay->setValue(m_settings.delayMs);
    m_throughBand->setChecked(m_settings.throughBand);
    m_showing = false;
    checkVoice();
}

// Written whole, so that what another window changed meanwhile is read first.
void VoiceBox::keep()
{
    if (m_showing)
        return;
    PracticeSettings file(m_settingsPath);
    VoiceSettings kept = file.voice();
    // Only the members this window has widgets for are replaced; the others stay as just read from
    // the file.
    for (const auto &[box, member] : m_switches)
        kept.*member = box->isChecked();
    if (m_delay)
        kept.delayMs = m_delay->value();
    kept.throughBand = m_throughBand->isChecked();
    file.setVoice(kept);
    m_settings = kept;
    checkVoice();
    emit changed();
}

void VoiceBox::checkVoice()
{
    const bool wanted = std::any_of(m_switches.begin(), m_switches.end(),
                                    [](const auto &each) { return each.first->isChecked(); });
    // The voice is asked whether it is available only when a switch is on.
    const bool silent = wanted && m_voice && !m_voice->isAvailable();
    if (silent) {
        m_missing->setText(tr("Nothing is spoken: %1. Everything else works without it.")
                               .arg(QString::fromStdString(m_voice->problem())));
    }
    m_missing->setVisible(silent);
}

} // namespace keyloft::app
