#pragma once

#include "app/practiceparts/practicesettings.h"

#include <QGroupBox>
#include <QString>
#include <memory>
#include <vector>

class QCheckBox;
class QLabel;
class QSpinBox;

namespace keyloft::speech {
class SpeechRenderer;
}

namespace keyloft::app {

// The voice that speaks in the Practice windows, one for the program: flite's, loaded
// when it is first asked to speak (see speech::FliteVoice).
std::shared_ptr<speech::SpeechRenderer> programVoice();

// A score as the voice says it: "92.5 percent", "100 percent".
QString spokenPercent(double percent);

// The voice's part of a Practice window: a group "Voice" with the window's own switches
// (head copy, the verdict, ...), the delay from a word's last tone to its spoken form,
// and whether the voice is heard through the band's noise. Each change is kept in
// practice.ini ([Voice]) at once. While a switch is on and the voice cannot speak, a
// line says why and what to install; everything else goes on without speech.
class VoiceBox final : public QGroupBox
{
    Q_OBJECT

public:
    explicit VoiceBox(QString settingsPath, QWidget *parent = nullptr);

    // A switch of the window's, kept in member.
    QCheckBox *addSwitch(bool VoiceSettings::*member, const QString &objectName,
                         const QString &caption, const QString &description);
    // The delay and the band, after the switches, with captions whose access keys the
    // window has free; the band alone where nothing is spoken after a word.
    void addTiming(const QString &delayCaption, const QString &bandCaption);
    void addBand(const QString &bandCaption);

    // The settings shown.
    const VoiceSettings &settings() const { return m_settings; }
    // The voice that speaks; programVoice() unless set.
    const std::shared_ptr<speech::SpeechRenderer> &voice() const { return m_voice; }
    void setVoice(std::shared_ptr<speech::SpeechRenderer> voice);
    // Reads practice.ini again: another window may have changed the shared settings.
    void reload();

signals:
    void changed();

private:
    void show(const VoiceSettings &settings);
    void keep();
    // Says why the voice is silent, while a switch is on and it cannot speak.
    void checkVoice();

    const QString m_settingsPath;
    VoiceSettings m_settings;
    std::shared_ptr<speech::SpeechRenderer> m_voice;
    std::vector<std::pair<QCheckBox *, bool VoiceSettings::*>> m_switches;
    // Where the window speaks after a word.
    QSpinBox *m_delay = nullptr;
    QCheckBox *m_throughBand;
    QLabel *m_missing;
    bool m_showing = false;
};

} // namespace keyloft::app
