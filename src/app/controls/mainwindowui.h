#pragma once

#include <QCoreApplication>
#include <QSize>

class QAction;
class QFrame;
class QMainWindow;
class QMenu;
class QMenuBar;
class QPlainTextEdit;

namespace keyloft::app {

class BusyLamp;
class FontChooser;
class PushButton;
class SpinEdit;
class TrackBar;

// The main window's controls and menus, built in their design places with their
// names, captions, access keys, shortcuts, tab order and accessible descriptions. It
// connects nothing but the speed figures that the two track bars show as their tips;
// the window wires the rest. Every pointer is owned by the window's widget tree.
struct MainWindowUi
{
    Q_DECLARE_TR_FUNCTIONS(keyloft::app::MainWindowUi)

public:
    // Client area at design, and the least outer size (frame and menu bar included),
    // in pixels at 96 dpi.
    static constexpr QSize kDesignClientSize{537, 366};
    static constexpr QSize kMinimumOuterSize{430, 416};

    // Builds everything into window, which it names "Morse".
    explicit MainWindowUi(QMainWindow *window) { setupUi(window); }
    void setupUi(QMainWindow *window);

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

    QMenuBar *MainMenu1 = nullptr;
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

private:
    void createControls(QMainWindow *window);
    void createPanel();
    void createMenus(QMainWindow *window);
    void describeControls();
    void showSpeedFigures();
};

} // namespace keyloft::app
