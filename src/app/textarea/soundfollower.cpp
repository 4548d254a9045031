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

void SoundFollower::follow(const keying::SoundPosition *sound, const keying::SoundMarks *marks)
{
    showAll();
    m_sound = sound;
    m_marks = sound ? marks : nullptr;
}

SoundFollower::Pending SoundFollower::nextSound() const
{
    if (!m_marks)
        return {m_sound->queuedEnd(), 0, {}};
    const std::uint64_t mark = m_marks->markNext();
    return {m_marks->markPosition(mark), mark, {}};
}

std::optional<std::int64_t> SoundFollower::frontAt()
{
    Pending &front = m_pending.front();
    if (!front.at && m_marks)
        front.at = m_marks->markPosition(front.mark);
    return front.at;
}

void SoundFollower::atNextSound(std::function<void()> show)
{
    if (!m_sound) {
        show();
        emit shown();
        return;
    }
    Pending next = nextSound();
    // In the order heard: a change made for a character the keying has just begun
    // goes before one made earlier for the sound after everything queued.
    const auto place = m_marks ? std::upper_bound(m_pending.begin(), m_pending.end(), next.mark,
                                                  [](std::uint64_t mark, const Pending &pending) {
                                                      return mark < pending.mark;
                                                  })
                               : m_pending.end();
    if (place == m_pending.begin() && next.at && *next.at <= m_sound->audiblePosition()) {
        show();
        emit shown();
        return;
    }
    next.show = std::move(show);
    const bool first = place == m_pending.begin();
    m_pending.insert(place, std::move(next));
    if (first)
        arm();
}

bool SoundFollower::willWait() const
{
    if (!m_sound)
        return false;
    if (!m_pending.empty())
        return true;
    const std::optional<std::int64_t> at = nextSound().at;
    return !at || *at > m_sound->audiblePosition();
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
    const Pending &front = m_pending.front();
    if (front.at || !m_marks)
        return front.at;
    return m_marks->markPosition(front.mark);
}

void SoundFollower::showDue()
{
    if (m_pending.empty() || !m_sound)
        return;
    const std::int64_t heard = m_sound->audiblePosition();
    bool showedAny = false;
    while (!m_pending.empty()) {
        const std::optional<std::int64_t> at = frontAt();
        if (!at || *at > heard)
            break;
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
    // A mark not reached yet: the sender's progress wakes showDue().
    const std::optional<std::int64_t> at = frontAt();
    if (!at) {
        m_timer.stop();
        return;
    }
    const std::int64_t ahead = *at - m_sound->audiblePosition();
    // Rounded up: woken early, it would find nothing due and spin.
    const std::int64_t rate = m_sound->sampleRate();
    const auto ms = static_cast<int>((std::max<std::int64_t>(ahead, 0) * 1000 + rate - 1) / rate);
    m_timer.start(ms);
}

} // namespace keyloft::app
