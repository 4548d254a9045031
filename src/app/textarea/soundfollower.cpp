#include "app/textarea/soundfollower.h"

#include <algorithm>

namespace keyloft::app {

SoundFollower::SoundFollower(QObject *parent) : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &SoundFollower::showDue);
}

SoundFollower::~SoundFollower() = default;

void SoundFollower::follow(const keying::SoundPosition *sound)
{
    showAll();
    m_sound = sound;
}

void SoundFollower::atNextSound(std::function<void()> show)
{
    if (!m_sound) {
        show();
        emit shown();
        return;
    }
    const std::int64_t at = m_sound->queuedEnd();
    if (m_pending.empty() && at <= m_sound->audiblePosition()) {
        show();
        emit shown();
        return;
    }
    m_pending.push_back({at, std::move(show)});
    if (m_pending.size() == 1)
        arm();
}

bool SoundFollower::willWait() const
{
    return m_sound && (!m_pending.empty() || m_sound->queuedEnd() > m_sound->audiblePosition());
}

void SoundFollower::showAll()
{
    if (m_pending.empty())
        return;
    m_timer.stop();
    // A change shown may itself ask for another; those are taken in turn.
    while (!m_pending.empty()) {
        const std::function<void()> show = std::move(m_pending.front().show);
        m_pending.pop_front();
        show();
    }
    emit shown();
}

std::optional<std::int64_t> SoundFollower::nextDue() const
{
    if (m_pending.empty())
        return std::nullopt;
    return m_pending.front().at;
}

void SoundFollower::showDue()
{
    if (m_pending.empty() || !m_sound)
        return;
    const std::int64_t heard = m_sound->audiblePosition();
    bool showedAny = false;
    while (!m_pending.empty() && m_pending.front().at <= heard) {
        const std::function<void()> show = std::move(m_pending.front().show);
        m_pending.pop_front();
        show();
        showedAny = true;
    }
    if (showedAny)
        emit shown();
    arm();
}

// For when the event loop runs rather than the keying's waits: a timer for the
// moment the next change is heard.
void SoundFollower::arm()
{
    if (m_pending.empty() || !m_sound) {
        m_timer.stop();
        return;
    }
    const std::int64_t ahead = m_pending.front().at - m_sound->audiblePosition();
    // Rounded up: woken early, it would find nothing due and spin.
    const std::int64_t rate = m_sound->sampleRate();
    const auto ms = static_cast<int>((std::max<std::int64_t>(ahead, 0) * 1000 + rate - 1) / rate);
    m_timer.start(ms);
}

} // namespace keyloft::app
