#pragma once

#include "app/controls/heardscreen.h"
#include "app/controls/mainwindowui.h"
#include "app/controls/windowhost.h"
#include "app/controls/windowvalues.h"
#include "practice/practicesession.h"

#include <QMainWindow>
#include <memory>

namespace keyloft::shell {
struct Settings;
}

namespace keyloft::app {

class AboutWindow;
class DocumentActions;
class FileDropFilter;
class HelpWindow;
class PracticeTools;
class WindowSettings;

// The main window: the text area, the send buttons with the busy lamp and Stop, the
// control panel with speed, tone and spacing, and the File, Options and Help menus.
//
// It wires its controls (built by MainWindowUi) to the practice session, which sends,
// and to the documents; the session sees the window through its WindowHost, and the
// settings through its WindowValues. The
// session sounds through the clock the creator passes, so tests can run the real
// window on a virtual clock. Every handler runs guarded: an exception escaping it is
// shown in the error box, and the program carries on.
class MainWindow final : public QMainWindow
{
    Q_OBJECT

public:
    // clock: where the sender's tones and silences go. events: the pump the sender
    // calls between elements; nullptr means the application's event loop.
    explicit MainWindow(keying::KeyingClock &clock, keying::EventPump *events = nullptr,
                        QWidget *parent = nullptr);
    ~MainWindow() override;

    // Start-up, once before the window is first shown: accepts dropped files, applies
    // the settings read from the settings file to the controls and sets the window
    // state to normal. The close query writes the settings back to settingsPath; an
    // empty path stands for none: nothing is written.
    void FormCreate(const QString &settingsPath, const shell::Settings &stored);

    WindowHost &host() { return m_host; }
    // What the runs change, shown when heard.
    HeardScreen &heardScreen() { return m_screen; }
    // The values the settings file keeps.
    WindowValues &values() { return m_values; }
    practice::PracticeSession &session() { return m_session; }
    // New, Open, Save As and dropped files, with their dialogs.
    DocumentActions &documents() { return *m_documents; }
    // The Practice menu's tools: copy check, statistics, adaptive practice, export.
    PracticeTools &practiceTools() { return *m_practiceTools; }

protected:
    // Every way of closing: the close query, then the close itself, held back while
    // a run is active until the run has returned.
    void closeEvent(QCloseEvent *event) override;

private:
    Q_DISABLE_COPY_MOVE(MainWindow)

    void connectHandlers();
    template <typename Sender, typename Signal, typename Handler>
    void wire(Sender *sender, Signal signal, Handler handler);

    // Close query: writes the settings file at once. Never refuses the close.
    void FormCloseQuery();
    // The session manager asks before log-off or shut-down.
    void sessionCloseQuery();
    // Files dropped onto the window, local paths in the order given.
    void WMDropFiles(const QStringList &fileNames);
    // Lets the user choose the text area's face, size and style.
    void mnuFontClick();
    // Open the Help and About windows beside this one, modally.
    void mnuHelp1Click();
    void About1Click();

    MainWindowUi m_ui;
    HeardScreen m_screen;
    WindowHost m_host;
    WindowValues m_values;
    practice::PracticeSession m_session;
    std::unique_ptr<WindowSettings> m_settings;
    std::unique_ptr<DocumentActions> m_documents;
    FileDropFilter *m_fileDrops = nullptr;
    AboutWindow *m_aboutWindow = nullptr;
    HelpWindow *m_helpWindow = nullptr;
    PracticeTools *m_practiceTools = nullptr;
    // Set when a run that held back a close has returned: the next close goes through.
    bool m_closeAfterRun = false;
};

} // namespace keyloft::app
