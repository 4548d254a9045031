#pragma once

#include "keying/keyingclock.h"
#include "keying/morsesender.h"
#include "keying/sendercontrols.h"
#include "keying/soundposition.h"
#include "practice/clockseededrandom.h"
#include "practice/randomrun.h"
#include "practice/runcontrol.h"
#include "practice/runhost.h"
#include "practice/textrun.h"

#include <QColor>
#include <QMainWindow>
#include <functional>
#include <memory>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QPlainTextEdit;

namespace keyloft::app {

class AboutWindow;
class BusyLamp;
class DocumentActions;
class FileDropFilter;
class FontChooser;
class HelpWindow;
class MemoAdapter;
class MemoSoundView;
class SoundFollower;
class PushButton;
class SpinEdit;
class TrackBar;
class WindowSettings;

// The main window: the text area, the send buttons with the busy lamp and Stop, the
// control panel with speed, tone and spacing, and the File, Options and Help menus.
//
// It is what the keying reads (speed, pitch, spacing, event processing) and what the
// runs see of the window. It owns the Morse sender, which sounds through the clock
// its creator passes, so tests can run the real window on a virtual clock. Every
// handler runs guarded: an exception escaping it is shown in an error box titled
// with the application title, and the program carries on.
class MainWindow final : public QMainWindow,
                         public keying::SenderControls,
                         public keying::EventPump,
                         public practice::RunHost
{
    Q_OBJECT

public:
    // Client area at design, and the least outer size (frame and menu bar included),
    // in pixels at 96 dpi.
    static constexpr QSize kDesignClientSize{537, 366};
    static constexpr QSize kMinimumOuterSize{430, 416};
    // Busy lamp colours: idle and during a run.
    static constexpr QColor kLampIdle{255, 0, 0};
    static constexpr QColor kLampBusy{0, 255, 0};

    // clock: where the sender's tones and silences go. events: the pump the sender
    // calls between elements; nullptr means this window's own processEvents().
    explicit MainWindow(keying::KeyingClock &clock, keying::EventPump *events = nullptr,
                        QWidget *parent = nullptr);
    ~MainWindow() override;

    keying::MorseSender &sender() { return m_sender; }
    practice::RunControl &runs() { return m_runs; }
    keying::KeyingClock &clock() { return m_clock; }
    MemoAdapter &memo() { return *m_memo; }
    AboutWindow *aboutWindow() const { return m_aboutWindow; }
    HelpWindow *helpWindow() const { return m_helpWindow; }

    // The settings file that FormCreate reads and the close query writes. Empty (the
    // default) stands for none: the design's defaults are read and nothing is written.
    void setSettingsPath(const QString &path);
    QString settingsPath() const;
    // New, Open, Save As and dropped files, with their dialogs.
    DocumentActions &documents() { return *m_documents; }

    // Title of the error boxes, from the executable's name.
    QString applicationTitle() const;
    // Runs handler; an exception that escapes it is shown in the error box.
    void runGuarded(const std::function<void()> &handler);

    // keying::SenderControls
    int speedPosition() const override;
    int pitchHz() const override;
    int spacingFactor() const override;
    // keying::EventPump: dispatches every pending event and returns.
    void processEvents() override;

    // Shows what the runs change when its sound is heard, following sound; nullptr
    // (the default) shows it at once. The keying's waits must wake soundFollower().
    void followSound(const keying::SoundPosition *sound);
    keying::WaitCompanion &soundFollower();

    // practice::RunHost
    QString text() const override;
    int textLength() const override;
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

    // Settings, as the settings file reads and writes them.
    // Speed position 30..150; a different position fires SpeedTChange.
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
    void setTextFont(const QString &face, int points);

    // The least size of the window without its frame: the least outer size less the
    // frame; without a title bar, never more than the design size (menu bar included).
    static QSize minimumWindowSize(const QSize &frame, const QSize &designWindowSize);

    QColor busyLampColor() const;
    bool sendPanelEnabled() const;
    bool fileMenuEnabled() const;

public slots:
    // The send buttons: Letters, Numbers and Mixed send random groups, Text the text
    // from the caret on.
    void btnLettersClick();
    void btnNumbersClick();
    void btnMixedClick();
    void btnTextClick();
    // Stop: speaker off, send buttons and File menu enabled, lamp red, one blank
    // appended to the text; an active run ends after its current character.
    void btnStopClick();
    // Close and File > Exit: speaker off, then the window closes, once an active run
    // has finished its current character.
    void btnCloseClick();
    void Exit1Click();
    // The File menu's documents: New, Open... and Save As..., each offering to save
    // changed text before it is replaced.
    void New1Click();
    void Open1Click();
    void SaveAs1Click();
    // The speed track bar moved: the rest of the current character takes the new speed.
    void SpeedTChange();
    // Lets the user choose the text area's face, size and style.
    void mnuFontClick();
    // Open the Help and About windows beside this one, modally.
    void mnuHelp1Click();
    void About1Click();

public:
    // Start-up: accepts dropped files, reads the settings file into the controls and
    // sets the window state to normal. Called once, before the window is first shown.
    void FormCreate();
    // Close query: writes the settings file at once. Never refuses the close.
    void FormCloseQuery();
    // Files dropped onto the window, local paths in the order given; the first is loaded.
    void WMDropFiles(const QStringList &fileNames);

protected:
    // Every way of closing: the close query, then the close itself, held back while
    // a run is active until the run has returned.
    void closeEvent(QCloseEvent *event) override;

private:
    Q_DISABLE_COPY_MOVE(MainWindow)

    void createControls();
    void createMenus();
    void describeControls();
    void connectHandlers();
    void updateSpeedTips();
    void showError(const QString &message);
    void afterRun();
    // The session manager asks before log-off or shut-down.
    void sessionCloseQuery();
    template <typename Sender, typename Signal>
    void wire(Sender *sender, Signal signal, void (MainWindow::*handler)());

    keying::KeyingClock &m_clock;
    keying::EventPump &m_events;
    keying::MorseSender m_sender;
    practice::ClockSeededRandom m_random;
    practice::RunControl m_runs;
    practice::TextRun m_textRun;
    practice::RandomRun m_randomRun;
    // Set when a run that held back a close has returned: the next close goes through.
    bool m_closeAfterRun = false;

    QPlainTextEdit *Memo = nullptr;
    QFrame *Panel2 = nullptr;
    PushButton *btnLetters = nullptr;
    PushButton *btnNumbers = nullptr;
    PushButton *btnMixed = nullptr;
    PushButton *btnText = nullptr;
    BusyLamp *Shape1 = nullptr;
    PushButton *btnStop = nullptr;
    QFrame *Panel1 = nullptr;
    TrackBar *SpeedT = nullptr;
    SpinEdit *spFreq = nullptr;
    PushButton *btnClose = nullptr;
    TrackBar *tbDelay = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Label5 = nullptr;
    QLabel *Label6 = nullptr;
    QLabel *Label7 = nullptr;
    QLabel *Label8 = nullptr;
    QLabel *Label9 = nullptr;

    QMenu *File1 = nullptr;
    QAction *New1 = nullptr;
    QAction *Open1 = nullptr;
    QAction *SaveAs1 = nullptr;
    QAction *Exit1 = nullptr;
    QMenu *Options1 = nullptr;
    QAction *mnuLowerCase = nullptr;
    QAction *mnuPunct = nullptr;
    QAction *mnuScan = nullptr;
    QAction *mnuFont = nullptr;
    QMenu *Help1 = nullptr;
    QAction *mnuHelp1 = nullptr;
    QAction *About1 = nullptr;
    FontChooser *FontDialog1 = nullptr;

    SoundFollower *m_follower = nullptr;
    std::unique_ptr<MemoAdapter> m_memo;
    std::unique_ptr<MemoSoundView> m_memoView;
    std::unique_ptr<WindowSettings> m_settings;
    std::unique_ptr<DocumentActions> m_documents;
    FileDropFilter *m_fileDrops = nullptr;
    AboutWindow *m_aboutWindow = nullptr;
    HelpWindow *m_helpWindow = nullptr;
};

} // namespace keyloft::app
