#include "app/keyingthread.h"

#include "app/mainwindow.h"
#include "app/qtguithreadlink.h"
#include "keying/queuedsender.h"

namespace keyloft::app {

KeyingThread::KeyingThread(MainWindow &window, keying::KeyingClock &clock,
                           const keying::SoundPosition &sound)
    : m_window(window), m_sound(sound), m_link(std::make_unique<QtGuiThreadLink>()),
      m_sender(std::make_unique<keying::QueuedSender>(window.host(), clock, sound, *m_link,
                                                      window.host()))
{
    keying::WaitCompanion &follower = window.host().soundFollower();
    m_sender->setProgressCallback([&follower] { follower.showDue(); });
    window.host().followSound(&sound, m_sender.get());
    window.session().sendThrough(*m_sender);
}

KeyingThread::~KeyingThread()
{
    m_window.session().sendDirectly();
    m_window.host().followSound(&m_sound);
}

} // namespace keyloft::app
