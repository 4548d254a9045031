#pragma once

#include "keying/keyingclock.h"
#include "keying/sendercontrols.h"
#include "keying/soundposition.h"
#include "practice/runhost.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <atomic>
#include <memory>
#include <mutex>

class QWidget;

namespace keyloft::practice {
class RunControl;
}

namespace keyloft::app {

class HeardText;
class MemoAdapter;
class SoundFollower;
struct MainWindowUi;

// The main window as the runs and the keying see it: the text area, the lamp, the send
// panel and File menu, the option marks, and the three controls the sender reads. It
// also gives the settings their way into the controls.
//
// What a run changes reaches the model (text, selection, lamp colour) at once; the
// screen shows it when its sound is heard, through the sound follower (HeardText
// decides it for the text area).
class WindowHost final : public practice::RunHost,
                         public keying::SenderControls,
                         public keying::EventPump
{
public:
    // Busy lamp colours: idle and during a run.
    static constexpr QColor kLampIdle{255, 0, 0};
    static constexpr QColor kLampBusy{0, 255, 0};

    // window: the main window, closed by closeWindow(). ui: its controls, built.
    WindowHost(QWidget &window, const MainWindowUi &ui);
    ~WindowHost() override;
    Q_DISABLE_COPY_MOVE(WindowHost)

    // The runs whose activity decides how a selection is shown. Set once, before any run.
    void watchRuns(const practice::RunControl &runs) { m_runs = &runs; }

    MemoAdapter &memo() { return *m_memo; }
    // Writes text into the text area as the user's own edit: undone in one step, and
    // the text counts as modified (see MemoAdapter::writeAsEdit).
    void writeAsEdit(const QString &text, bool append);

    // Shows what the runs change when its sound is heard; nullptr (the default) shows
    // it at once. With marks (a keyer with a thread of its own), the keyer's progress
    // must wake soundFollower().
    void followSound(const keying::SoundPosition *sound, const keying::SoundMarks *marks = nullptr);
    SoundFollower &soundFollower();
    // After a run has returned: the editor's own selection is painted again once the
    // screen has caught up with the run's sound.
    void afterRun();

    // keying::SenderControls
    int speedPosition() const override;
    int pitchHz() const override;
    int spacingFactor() const override;
    // keying::EventPump: dispatches every pending event and returns.
    void processEvents() override;

    // practice::RunHost
    QString text() const override;
    int textLength() const override;
    void shareText(bool shared) override;
    QChar characterAt(int pos) const override;
    void appendText(const QString &tail) override;
    int selStart() const override;
    void setSelStart(int pos) override;
    void setSelLength(int length) override;
    void focusTextArea() override;
    void setBusyLamp(bool busy) override;
    void setSendPanelEnabled(bool enabled) override;
    void setFileMenuEnabled(bool enabled) override;
    void closeWindow() override;
    bool lowerCaseChecked() const override;
    bool punctuationChecked() const override;
    bool accentedChecked() const override;

    QColor busyLampColor() const;
    bool sendPanelEnabled() const;
    // While held (a lesson or a drill of the Practice menu owns the sound), the send
    // buttons stay disabled whatever the runs ask; released, they take the state the
    // runs asked for last.
    void holdSendPanel(bool held);
    bool fileMenuEnabled() const;

    // The values the settings file keeps.
    // Speed position 30..150; the track bar's change fires SpeedTChange.
    void setSpeedPosition(int position);
    // Pitch in hertz, brought into 100..2000 and shown in the tone field.
    void setPitch(int hz);
    // Spacing factor 1..10.
    void setSpacingFactor(int factor);
    void setLowerCaseChecked(bool checked);
    void setPunctuationChecked(bool checked);
    void setAccentedChecked(bool checked);
    // The text area's font; the face name is kept as given, a missing face drawn by
    // a monospaced one.
    QFont textFont() const;
    void setTextFont(const QFont &font);
    // The window's vertical resolution, for font sizes set in pixels.
    int logicalDpiY() const;

private:
    void copySharedText();

    QWidget &m_window;
    const MainWindowUi &m_ui;
    bool m_sendPanelHeld = false;
    bool m_sendPanelWanted = true;
    const practice::RunControl *m_runs = nullptr;
    std::unique_ptr<MemoAdapter> m_memo;
    SoundFollower *m_follower;
    std::unique_ptr<HeardText> m_heard;
    // The check marks, for a run drawing on the keying's thread.
    std::atomic<bool> m_lowerCase = false;
    std::atomic<bool> m_punctuation = false;
    std::atomic<bool> m_accented = false;
    // While shared: the text as the last edit left it, read from the keying's thread.
    mutable std::mutex m_sharedMutex;
    bool m_textShared = false;
    QString m_sharedText;
};

} // namespace keyloft::app
