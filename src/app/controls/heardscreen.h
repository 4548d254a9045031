#pragma once

#include "keying/soundposition.h"

#include <QColor>
#include <memory>

class QPlainTextEdit;
class QWidget;

namespace keyloft::practice {
class RunControl;
}

namespace keyloft::app {

class BusyLamp;
class HeardText;
class SoundFollower;

// The main window's screen as the runs change it. What a run writes, selects or lights
// reaches the model at once; the screen shows it when its sound is heard, through the
// sound follower (HeardText decides it for the text area).
class HeardScreen final
{
public:
    // window: the main window, whose text area and lamp these are.
    HeardScreen(QWidget &window, QPlainTextEdit &textArea, BusyLamp &lamp);
    ~HeardScreen();
    HeardScreen(const HeardScreen &) = delete;
    HeardScreen &operator=(const HeardScreen &) = delete;

    // The runs whose activity decides how a selection is shown. Set once, before any run.
    void watchRuns(const practice::RunControl &runs) { m_runs = &runs; }

    // Shows what the runs change when its sound is heard; nullptr (the default) shows
    // it at once. With marks (a keyer with a thread of its own), the keyer's progress
    // must wake soundFollower().
    void followSound(const keying::SoundPosition *sound, const keying::SoundMarks *marks = nullptr);
    SoundFollower &soundFollower() { return *m_follower; }

    // A run appended this many characters to the text area.
    void appended(int characters);
    // A run selected the character it sends: highlighted when it is heard.
    void selected();
    // The lamp shows color when the next sound is heard.
    void lightLamp(const QColor &color);
    // After a run has returned: the editor's own selection is painted again once the
    // screen has caught up with the run's sound.
    void afterRun();

private:
    bool runActive() const;

    QWidget &m_window;
    QPlainTextEdit &m_textArea;
    BusyLamp &m_lamp;
    const practice::RunControl *m_runs = nullptr;
    SoundFollower *m_follower;
    std::unique_ptr<HeardText> m_heard;
};

} // namespace keyloft::app
