#pragma once

#include "keying/keyingclock.h"
#include "keying/sendercontrols.h"
#include "keying/soundposition.h"
#include "practice/runhost.h"

#include <QColor>
#include <QString>
#include <atomic>
#include <memory>
#include <mutex>

class QWidget;

namespace keyloft::app {

class HeardScreen;
class MemoAdapter;
struct MainWindowUi;

// The main window as the runs and the keying see it: the text area, the lamp, the send
// panel and File menu, the option marks, and the three controls the sender reads.
//
// What a run changes reaches the model (text, selection, lamp colour) at once; the
// screen shows it when its sound is heard (HeardScreen).
class WindowHost final : public practice::RunHost,
                         public keying::SenderControls,
                         public keying::EventPump
{
public:
    // Busy lamp colours: idle and during a run.
    static constexpr QColor kLampIdle{255, 0, 0};
    static constexpr QColor kLampBusy{0, 255, 0};

    // window: the main window, closed by closeWindow(). ui: its controls, built.
    // screen: where what the runs change is shown when heard.
    WindowHost(QWidget &window, const MainWindowUi &ui, HeardScreen &screen);
    ~WindowHost() override;
    Q_DISABLE_COPY_MOVE(WindowHost)

    MemoAdapter &memo() { return *m_memo; }
    // Writes text into the text area as the user's own edit: undone in one step, and
    // the text counts as modified (see MemoAdapter::writeAsEdit).
    void writeAsEdit(const QString &text, bool append);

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

    // While held (a lesson or a drill of the Practice menu owns the sound), the send
    // buttons stay disabled whatever the runs ask; released, they take the state the
    // runs asked for last.
    void holdSendPanel(bool held);

private:
    void copySharedText();

    QWidget &m_window;
    const MainWindowUi &m_ui;
    HeardScreen &m_screen;
    bool m_sendPanelHeld = false;
    bool m_sendPanelWanted = true;
    std::unique_ptr<MemoAdapter> m_memo;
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
