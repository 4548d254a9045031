#include "threadedkeyer.h"

#include "dotlength.h"

#include <utility>

namespace keyloft::keying {

ThreadedKeyer::ThreadedKeyer(SenderControls &controls, KeyingClock &clock,
                             const SoundPosition &sound, GuiThreadLink &link)
    : m_controls(controls), m_keyer(m_snapshot, clock, m_keyingPump), m_thread(link, &sound)
{
    refreshControls();
    m_thread.setProgressCallback([this] { refreshControls(); });
}

void ThreadedKeyer::setProgressCallback(std::function<void()> callback)
{
    m_thread.setProgressCallback([this, callback = std::move(callback)] {
        refreshControls();
        if (callback)
            callback();
    });
}

void ThreadedKeyer::refreshControls()
{
    m_snapshot.speed = m_controls.speedPosition();
    m_snapshot.pitch = m_controls.pitchHz();
    m_snapshot.spacing = m_controls.spacingFactor();
}

void ThreadedKeyer::start(CharacterFeed &feed, std::function<void()> ended)
{
    refreshControls();
    m_thread.start(feed, *this, std::move(ended));
}

void ThreadedKeyer::SpeedTChange()
{
    refreshControls();
    m_dotLength = dotLengthAfterSpeedChange(m_snapshot.speed);
    m_speedChangePending = true;
    // With no run keyed the sender is the window thread's until the next start.
    if (!m_thread.isKeying())
        takeSpeedChange();
}

void ThreadedKeyer::takeSpeedChange()
{
    if (!m_speedChangePending.exchange(false))
        return;
    m_keyer.SpeedTChange();
    m_dotLength = m_keyer.DotLength();
}

void ThreadedKeyer::key(const FedCharacter &character)
{
    takeSpeedChange();
    if (character.spokenBefore)
        m_keyer.speak(*character.spokenBefore);
    m_keyer.setGapsEnabled(character.gapsEnabled);
    m_keyer.Send(character.code);
    m_dotLength = m_keyer.DotLength();
}

} // namespace keyloft::keying
