// The main window under a real window manager: openbox on a private Xvfb display (run
// through with-openbox.sh). Its frame exists only once the window is mapped, and the
// window is centred and limited by its outer size, frame and menu bar included.
#include "app/infowindows/helpwindow.h"
#include "app/mainwindow/mainwindow.h"
#include "app/widgets/designfonts.h"
#include "app/widgets/pushbutton.h"
#include "keying/virtualclock.h"
#include "modalscript.h"
#include "windowfixture.h"

#include <QAction>
#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>

using keyloft::app::InfoWindow;
using keyloft::app::MainWindow;
using keyloft::app::MainWindowUi;
using keyloft::app::WindowHost;

namespace {

// How long the window manager may take on a busy machine (a sanitized build, say).
constexpr int kPatienceMs = 20000;

// The output of an X11 utility about a window.
QString askServer(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(5000))
        return {};
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

// A property of an X window as xprop prints it.
QString windowProperty(WId window, const char *property)
{
    return askServer(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window),
                                               QString::fromLatin1(property)});
}

// The figure after label in xwininfo's report, e.g. "Absolute upper-left X:".
int windowInfo(const QString &report, const QString &label)
{
    return report.section(label, 1).section(u'\n', 0, 0).trimmed().toInt();
}

QList<int> numbersIn(const QString &text)
{
    QList<int> numbers;
    static const QRegularExpression number(QStringLiteral("\\d+"));
    for (auto it = number.globalMatch(text); it.hasNext();)
        numbers.append(it.next().captured().toInt());
    return numbers;
}

} // namespace

class WindowFrameTest : public QObject, protected WindowFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void frameIsTheWindowManagers();
    void centredOnDesktopByOuterSize();
    void leastOuterSize();
    void infoWindowsOpenBesideOuterCorner();

private:
    QSize frame() const { return m_window->frameGeometry().size() - m_window->size(); }
    // The outer geometry as the X server has it: the window's own and the frame's extents.
    QRect outerOnServer() const;
};

void WindowFrameTest::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    keyloft::app::installDesignFontFallbacks();
}

void WindowFrameTest::init()
{
    createWindow();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get(), kPatienceMs));
    // The manager reparents the window into its frame after mapping it.
    QTRY_VERIFY_WITH_TIMEOUT(frame().height() > frame().width(), kPatienceMs);
}

void WindowFrameTest::cleanup()
{
    closeWindow();
}

QRect WindowFrameTest::outerOnServer() const
{
    const QList<int> extents =
        numbersIn(windowProperty(m_window->winId(), "_NET_FRAME_EXTENTS").section(u'=', 1));
    const QString info = askServer(QStringLiteral("xwininfo"),
                                   {QStringLiteral("-id"), QString::number(m_window->winId())});
    if (extents.size() != 4 || info.isEmpty())
        return {};
    return QRect(windowInfo(info, QStringLiteral("Absolute upper-left X:")) - extents[0],
                 windowInfo(info, QStringLiteral("Absolute upper-left Y:")) - extents[2],
                 windowInfo(info, QStringLiteral("Width:")) + extents[0] + extents[1],
                 windowInfo(info, QStringLiteral("Height:")) + extents[2] + extents[3]);
}

void WindowFrameTest::frameIsTheWindowManagers()
{
    // Left, right, top, bottom, as the manager announces them.
    const QList<int> extents =
        numbersIn(windowProperty(m_window->winId(), "_NET_FRAME_EXTENTS").section(u'=', 1));
    QCOMPARE(extents.size(), 4);
    QCOMPARE(frame(), QSize(extents[0] + extents[1], extents[2] + extents[3]));
    QCOMPARE(m_window->frameGeometry().topLeft(),
             m_window->geometry().topLeft() - QPoint(extents[0], extents[2]));
}

void WindowFrameTest::centredOnDesktopByOuterSize()
{
    const QRect desktop = m_window->screen()->virtualGeometry();
    // With openbox's frame the design window is lower than the least outer size.
    const QSize outer = m_window->frameGeometry().size();
    QCOMPARE(outer.expandedTo(MainWindowUi::kMinimumOuterSize), outer);
    const QRect centred(
        QPoint((desktop.width() - outer.width()) / 2, (desktop.height() - outer.height()) / 2),
        outer);
    QTRY_COMPARE_WITH_TIMEOUT(m_window->frameGeometry(), centred, kPatienceMs);
    QTRY_COMPARE_WITH_TIMEOUT(outerOnServer(), centred, kPatienceMs);

    // The picture, for a person to look at: the frame around the window.
    const QString folder = qEnvironmentVariable("KEYLOFT_TEST_OUTPUT", QDir::tempPath());
    const QString path = folder + QStringLiteral("/keyloft-openbox.png");
    QVERIFY(m_window->screen()->grabWindow(0).save(path));
    qInfo("desktop: %s", qPrintable(path));
}

void WindowFrameTest::leastOuterSize()
{
    // What the manager enforces when the user drags the frame: the size hints.
    const QList<int> hints = numbersIn(windowProperty(m_window->winId(), "WM_NORMAL_HINTS")
                                           .section(QStringLiteral("minimum size:"), 1)
                                           .section(u'\n', 0, 0));
    QVERIFY(hints.size() >= 2);
    QCOMPARE(QSize(hints[0], hints[1]) + frame(), MainWindowUi::kMinimumOuterSize);

    m_window->resize(100, 100);
    QTRY_COMPARE_WITH_TIMEOUT(m_window->frameGeometry().size(), MainWindowUi::kMinimumOuterSize,
                              kPatienceMs);
    QTRY_COMPARE_WITH_TIMEOUT(outerOnServer().size(), MainWindowUi::kMinimumOuterSize, kPatienceMs);
}

void WindowFrameTest::infoWindowsOpenBesideOuterCorner()
{
    const QPoint corner = m_window->frameGeometry().topLeft();
    QPoint shownAt;
    ModalScript onModal([&](QWidget *active) {
        // The dialog's own frame arrives after it is mapped, as the main window's did.
        QTRY_VERIFY_WITH_TIMEOUT(active->frameGeometry().size() != active->size(), kPatienceMs);
        shownAt = active->frameGeometry().topLeft();
        qobject_cast<InfoWindow *>(active)->okButton()->click();
    });
    m_window->findChild<QAction *>(QStringLiteral("mnuHelp1"))->trigger();
    QCOMPARE(shownAt, corner + QPoint(50, 40));
}

QTEST_MAIN(WindowFrameTest)
#include "windowframe_test.moc"
