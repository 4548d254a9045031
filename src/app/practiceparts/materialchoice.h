#pragma once

#include "app/practiceparts/practicesettings.h"
#include "practice/material/material.h"
#include "practice/material/owncallsigns.h"

#include <QObject>
#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QWidget;

namespace keyloft::app {

// The learner's own list of callsigns read from the file at path. Throws
// shell::UserError when it cannot be read or holds no callsign, naming the lines left
// out.
practice::OwnCallsigns readOwnCallsigns(const QString &path);

// The controls that choose practice material, and how they work together: its kind,
// how much, the word list, the course lesson's characters, the contest exchange, the
// learner's own callsigns and the seed. Practice Text and Blind Copy each lay them out
// in a way of their own, over the one choice the Practice menu's settings file keeps
// (see PracticeTextSettings), so that what is written and what is sounded hidden is
// the same material.
class MaterialChoice final : public QObject
{
    Q_OBJECT

public:
    // window: what the controls are laid out in, the owner of the choice, and what the
    // file dialog and errors show over. settingsPath: the Practice menu's settings file.
    MaterialChoice(QString settingsPath, QWidget *window);

    // Shows the choice the settings file keeps, and the course's current lesson.
    void load();
    // The choice shown; what it does not show (Append) as last loaded.
    PracticeTextSettings settings() const;
    // What the choice asks for; the learner's list is read from its file. Throws
    // shell::UserError when that file cannot be read or holds no callsign.
    practice::MaterialRequest request() const;
    // Reads the learner's own list of callsigns and uses it from now on; returns how
    // many callsigns it holds and which lines were left out. Throws shell::UserError
    // when it cannot be read or holds no callsign; the list in use then stays.
    QString loadOwnCallsigns(const QString &path);
    // Draws another seed at random, never the one shown.
    void newSeed();

    QComboBox *const kind;
    QSpinBox *const amount;
    QComboBox *const words;
    QCheckBox *const lessonOnly;
    QComboBox *const exchange;
    // The learner's list in use, or that there is none.
    QLabel *const ownCallsigns;
    QPushButton *const loadOwn;
    QPushButton *const forgetOwn;
    QSpinBox *const seed;
    QPushButton *const newSeedButton;

signals:
    // What to tell about the learner's own list: what was read from it, or nothing
    // once it is forgotten.
    void told(const QString &report);
    // The choice shown changed: the material it makes may be another.
    void changed();

private:
    // Enables the fields the kind uses and names what the amount counts.
    void followKind();
    // Reads the course's current lesson, whose characters the restriction keeps to.
    void followCourse();
    void showOwnCallsigns();

    QWidget *const m_window;
    const QString m_settingsPath;
    PracticeTextSettings m_loaded;
    QString m_ownCallsignsPath;
    QString m_lessonCharacters;
};

} // namespace keyloft::app
