/*
 * Connects a threaded keyer to the main window for as long as this object lives: the session keys
 * through it, and its progress callback lets the sound follower show what is due.
 */
#include "app/keyingthread.h"

#include "app/mainwindow.h"
#include "app/qtguithreadlink.h"
#include "app/textarea/soundfollower.h"
#include "keying/threadedkeyer.h"

namespace keyloft::app {

KeyingThread::KeyingThread(MainWindow &window, keying::KeyingClock &clock,
                           const keying::SoundPosition &sound)
    : m_window(window), m_sound(sound), m_link(std::make_unique<QtGuiThreadLink>()),
      m_keyer(std::make_unique<keying::ThreadedKeyer>(window.host(), clock, sound, *m_link))
{
    SoundFollower &follower = window.host().soundFollower();
    m_keyer->setProgressCallback([&follower] { follower.showDue(); });
    window.host().followSound(&sound, m_keyer.get());
    window.session().keyThrough(*m_keyer);
}

KeyingThread::~KeyingThread()
{
    // Both users let go of the keyer here, before the members are destroyed.
    m_window.session().keyDirectly();
    m_window.host().followSound(&m_sound);
}

} // namespace keyloft::app
