#include "app/mainwindow/keyingthread.h"

#include "app/mainwindow/mainwindow.h"
#include "app/sound/qtguithreadlink.h"
#include "app/textarea/soundfollower.h"
#include "keying/threadedkeyer.h"

namespace keyloft::app {

KeyingThread::KeyingThread(MainWindow &window, keying::KeyingClock &clock,
                           const keying::SoundPosition &sound)
    : m_window(window), m_sound(sound), m_link(std::make_unique<QtGuiThreadLink>()),
      m_keyer(std::make_unique<keying::ThreadedKeyer>(window.host(), clock, sound, *m_link))
{
    SoundFollower &follower = window.heardScreen().soundFollower();
    m_keyer->setProgressCallback([&follower] { follower.showDue(); });
    window.heardScreen().followSound(&sound, m_keyer.get());
    window.session().keyThrough(*m_keyer);
}

KeyingThread::~KeyingThread()
{
    m_window.session().keyDirectly();
    m_window.heardScreen().followSound(&m_sound);
}

} // namespace keyloft::app
