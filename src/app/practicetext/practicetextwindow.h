#pragma once

#include "app/practiceparts/practicesettings.h"
#include "practice/material/material.h"

#include <QDialog>
#include <QString>
#include <memory>

class QLabel;
class QPushButton;
class QRadioButton;

namespace keyloft::speech {
class SpeechRenderer;
}

namespace keyloft::app {

class MaterialChoice;
class VoiceBox;

// Practice > Practice Text...: makes practice material (common words, abbreviations,
// callsigns, contacts, contest exchanges) from a seed and has it written into the text
// area, where the Text run sends it and Check Copy checks it; or has it sounded hidden
// in Blind Copy (Copy Blind). Words and abbreviations can be kept to the characters of
// the course's lesson. Its settings live in the Practice menu's settings file, the
// material's shared with Blind Copy. It does not block the main window; while a run
// sounds the Practice menu disables it, so that the text area does not change under
// the run.
class PracticeTextWindow final : public QDialog
{
    Q_OBJECT

public:
    // settingsPath: the Practice menu's settings file, which holds the course's lesson.
    explicit PracticeTextWindow(QString settingsPath, QWidget *parent = nullptr);

    // The settings shown.
    PracticeTextSettings settings() const;
    // What the settings shown ask for; the learner's list is read from its file.
    // Throws shell::UserError when that file cannot be read or holds no callsign.
    practice::MaterialRequest request() const;
    // Reads the learner's own list of callsigns and uses it from now on, telling in the
    // window how many callsigns it holds and which lines were left out. Throws
    // shell::UserError when it cannot be read or holds no callsign; the list in use
    // then stays as it was.
    void loadOwnCallsigns(const QString &path);

    // Makes the text and asks for it to be written (Write); the window closes. Throws
    // shell::UserError when nothing can be made.
    void write();
    // Whether Copy Blind can open Blind Copy (it needs what the course sounds on);
    // not until told.
    void setBlindCopyAvailable(bool available);
    // The voice that speaks the words in the Text run; the program's by default.
    void setVoice(std::shared_ptr<speech::SpeechRenderer> voice);

signals:
    // Write the text into the text area: in place of its text, or appended.
    void writeRequested(const QString &text, practice::MaterialKind kind, bool append);
    // Sound the material chosen (kept in the settings file) hidden, in Blind Copy; the
    // window has closed.
    void blindCopyRequested();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    const QString m_settingsPath;
    MaterialChoice *m_material;
    QPushButton *m_blindCopy;
    QRadioButton *m_replace;
    QRadioButton *m_append;
    VoiceBox *m_voice;
    QLabel *m_status;
};

} // namespace keyloft::app
