#include "app/mainwindow/mainwindow.h"

#include "app/controls/fontchooser.h"
#include "app/documents/documentactions.h"
#include "app/documents/filedropfilter.h"
#include "app/infowindows/aboutwindow.h"
#include "app/infowindows/helpwindow.h"
#include "app/mainwindow/desktopplacement.h"
#include "app/mainwindow/windowsettings.h"
#include "app/practicemenu/practicetools.h"
#include "app/widgets/errorbox.h"
#include "app/widgets/programicon.h"
#include "app/widgets/pushbutton.h"
#include "app/widgets/trackbar.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMenuBar>
#include <QPlainTextEdit>

namespace keyloft::app {

MainWindow::MainWindow(keying::KeyingClock &clock, keying::EventPump *events, QWidget *parent)
    : QMainWindow(parent), m_ui(this), m_screen(*this, *m_ui.Memo, *m_ui.Shape1),
      m_host(*this, m_ui, m_screen), m_values(*this, m_ui),
      m_session(m_host, m_host, clock, events ? *events : m_host),
      m_settings(std::make_unique<WindowSettings>(m_values)),
      m_documents(std::make_unique<DocumentActions>(this, m_host.memo(),
                                                    [this] { m_host.focusTextArea(); }))
{
    m_screen.watchRuns(m_session.runs());
    setWindowIcon(programIcon());
    connectHandlers();

    const auto designSize = [this] {
        return QSize(MainWindowUi::kDesignClientSize.width(),
                     MainWindowUi::kDesignClientSize.height() + menuBar()->sizeHint().height());
    };
    resize(designSize());
    new DesktopPlacement(*this, MainWindowUi::kMinimumOuterSize, designSize);
    m_ui.btnStop->setFocus(Qt::OtherFocusReason);

    // Created after the main window and hidden until wanted.
    m_aboutWindow = new AboutWindow(this);
    m_helpWindow = new HelpWindow(this);
    // Beyond the window's own menus: the Practice menu, before Help.
    m_practiceTools =
        new PracticeTools(*this, m_ui.Help1, m_host, m_session, PracticeTools::defaultDataFolder(),
                          [this] { return m_documents->documentPath(); });

    m_fileDrops = new FileDropFilter(
        [this](const QStringList &names) { runGuarded(this, [&] { WMDropFiles(names); }); }, this);
    connect(qApp, &QGuiApplication::commitDataRequest, this,
            [this] { runGuarded(this, [this] { sessionCloseQuery(); }); });
}

MainWindow::~MainWindow() = default;

template <typename Sender, typename Signal, typename Handler>
void MainWindow::wire(Sender *sender, Signal signal, Handler handler)
{
    connect(sender, signal, this, [this, handler] { runGuarded(this, handler); });
}

void MainWindow::connectHandlers()
{
    practice::PracticeSession &session = m_session;
    // A handler starts its run and returns; the run goes on on the keying's thread.
    const auto send = [this](void (practice::PracticeSession::*start)()) {
        return [this, start] { (m_session.*start)(); };
    };
    connect(&m_session.runs(), &practice::RunControl::settled, this,
            [this] { m_screen.afterRun(); });
    wire(m_ui.btnLetters, &QPushButton::clicked, send(&practice::PracticeSession::btnLettersClick));
    wire(m_ui.btnNumbers, &QPushButton::clicked, send(&practice::PracticeSession::btnNumbersClick));
    wire(m_ui.btnMixed, &QPushButton::clicked, send(&practice::PracticeSession::btnMixedClick));
    wire(m_ui.btnText, &QPushButton::clicked, send(&practice::PracticeSession::btnTextClick));
    wire(m_ui.btnStop, &QPushButton::clicked, [&session] { session.btnStopClick(); });
    wire(m_ui.btnClose, &QPushButton::clicked, [&session] { session.btnCloseClick(); });
    wire(m_ui.Exit1, &QAction::triggered, [&session] { session.Exit1Click(); });
    wire(m_ui.SpeedT, &QSlider::valueChanged, [&session] { session.SpeedTChange(); });

    DocumentActions &documents = *m_documents;
    wire(m_ui.New1, &QAction::triggered, [&documents] { documents.New1Click(); });
    wire(m_ui.Open1, &QAction::triggered, [&documents] { documents.Open1Click(); });
    wire(m_ui.SaveAs1, &QAction::triggered, [&documents] { documents.SaveAs1Click(); });

    wire(m_ui.mnuFont, &QAction::triggered, [this] { mnuFontClick(); });
    wire(m_ui.mnuHelp1, &QAction::triggered, [this] { mnuHelp1Click(); });
    wire(m_ui.About1, &QAction::triggered, [this] { About1Click(); });
}

void MainWindow::FormCreate(const QString &settingsPath, const shell::Settings &stored)
{
    m_fileDrops->watch(this);
    m_settings->setPath(settingsPath);
    WindowSettings::apply(m_values, stored);
    setWindowState(windowState() &
                   ~(Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
}

// The stop request is raised by the run control's close query, right after this.
void MainWindow::FormCloseQuery()
{
    m_settings->save();
}

void MainWindow::WMDropFiles(const QStringList &fileNames)
{
    m_documents->WMDropFiles(fileNames);
}

void MainWindow::mnuFontClick()
{
    m_ui.FontDialog1->setTextAreaFont(m_values.textFont());
    if (m_ui.FontDialog1->exec() != QDialog::Accepted)
        return;
    m_values.setTextFont(m_ui.FontDialog1->textAreaFont());
}

void MainWindow::mnuHelp1Click()
{
    m_helpWindow->move(pos() + QPoint(50, 40));
    m_helpWindow->exec();
}

void MainWindow::About1Click()
{
    m_aboutWindow->move(pos() + QPoint(50, 40));
    m_aboutWindow->exec();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (m_closeAfterRun) {
        // The query ran when the close was asked for; the held-back run has returned.
        m_closeAfterRun = false;
        event->accept();
        return;
    }
    runGuarded(this, [this] { FormCloseQuery(); });
    const bool runActive = m_session.runs().closeQuery([this] {
        m_closeAfterRun = true;
        close();
    });
    // The handlers below the event loop are still inside the run: the window goes
    // once the run has returned to them.
    if (runActive)
        event->ignore();
    else
        event->accept();
}

// Log-off or shut-down: the settings are written and an active run stops. Should the
// log-off be cancelled, the window stays open and is idle again once the run returns.
void MainWindow::sessionCloseQuery()
{
    FormCloseQuery();
    m_session.runs().closeQuery([] {});
}

} // namespace keyloft::app
