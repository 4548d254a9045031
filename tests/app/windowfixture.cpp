/*
 * Builds, shows and tears down the main window for the GUI tests, and reads back a few of its
 * states. openWindow and startWindow both go through createWindow, which begins with closeWindow,
 * so a fixture holds at most one window, clock and data folder at a time. The accessors
 * dereference these members without a check, so a window must have been created first.
 */
#include "windowfixture.h"

#include "app/widgets/busylamp.h"
#include "shell/settings.h"

#include <QFile>
#include <QFont>
#include <QMenu>
#include <QTest>

bool WindowFixture::openWindow()
{
    createWindow();
    m_window->show();
    return QTest::qWaitForWindowActive(m_window.get());
}

bool WindowFixture::startWindow(const QString &settingsPath, bool waitActive)
{
    createWindow();
    m_window->FormCreate(settingsPath, keyloft::shell::loadSettings(settingsPath));
    m_window->show();
    return waitActive ? QTest::qWaitForWindowActive(m_window.get())
                      : QTest::qWaitForWindowExposed(m_window.get());
}

void WindowFixture::createWindow(bool keepData)
{
    // Taken out before closeWindow, which would delete the folder with the rest.
    std::unique_ptr<QTemporaryDir> data = keepData ? std::move(m_dataHome) : nullptr;
    closeWindow();
    m_dataHome = data ? std::move(data) : std::make_unique<QTemporaryDir>();
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_dataHome->path()));
    m_clock = std::make_unique<keyloft::keying::VirtualClock>();
    m_window = std::make_unique<keyloft::app::MainWindow>(*m_clock, m_clock.get());
    // Only now is there a host to forward to; the window needed the clock first.
    m_clock->setForwardTo(&m_window->host());
}

void WindowFixture::closeWindow()
{
    // The handler often captures locals of a test function that has already returned.
    if (m_clock)
        m_clock->onEvent = nullptr;
    m_window.reset();
    m_clock.reset();
    m_dataHome.reset();
}

void WindowFixture::setTextFont(const QString &face, int points) const
{
    QFont font = window().values().textFont();
    font.setFamily(face);
    font.setPointSize(points);
    window().values().setTextFont(font);
}

QColor WindowFixture::busyLampColor() const
{
    return child<keyloft::app::BusyLamp>(QStringLiteral("Shape1"))->color();
}

bool WindowFixture::sendPanelEnabled() const
{
    return child(QStringLiteral("Panel2"))->isEnabled();
}

bool WindowFixture::fileMenuEnabled() const
{
    return child<QMenu>(QStringLiteral("File1"))->menuAction()->isEnabled();
}
