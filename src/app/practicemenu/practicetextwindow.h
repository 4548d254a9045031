#pragma once

#include "app/practicemenu/practicetextstore.h"
#include "practice/material/material.h"

#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace keyloft::app {

// Practice > Practice Text...: makes practice material (common words, abbreviations,
// callsigns, contacts, contest exchanges) from a seed and has it written into the text
// area, where the Text run sends it and Check Copy checks it. Words and abbreviations
// can be kept to the characters of the course's lesson. Its settings live in the
// Practice menu's settings file. It does not block the main window; while a run sounds
// the Practice menu disables it, so that the text area does not change under the run.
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

signals:
    // Write the text into the text area: in place of its text, or appended.
    void writeRequested(const QString &text, practice::MaterialKind kind, bool append);

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    // Enables the fields the kind uses and names what the amount counts.
    void followKind();
    // Reads the course's current lesson, whose characters the restriction keeps to.
    void followCourse();
    void showOwnCallsigns();

    const QString m_settingsPath;
    QString m_ownCallsignsPath;
    QString m_lessonCharacters;
    QComboBox *m_kind;
    QSpinBox *m_amount;
    QComboBox *m_words;
    QComboBox *m_exchange;
    QCheckBox *m_lessonOnly;
    QLabel *m_ownCallsigns;
    QPushButton *m_loadOwn;
    QPushButton *m_forgetOwn;
    QSpinBox *m_seed;
    QRadioButton *m_replace;
    QRadioButton *m_append;
    QLabel *m_status;
};

} // namespace keyloft::app
