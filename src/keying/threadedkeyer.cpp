#include "threadedkeyer.h"

#include "dotlength.h"
#include "guithreadlink.h"

#include <algorithm>
#include <utility>

namespace keyloft::keying {

namespace {

// Where characters began is kept this long back, for marks not yet looked at.
constexpr std::size_t kBegunKept = 4096;

} // namespace

ThreadedKeyer::ThreadedKeyer(SenderControls &controls, KeyingClock &clock,
                             const SoundPosition &sound, GuiThreadLink &link)
    : m_controls(controls), m_sound(sound), m_link(link), m_keyer(m_snapshot, clock, m_keyingPump)
{
    refreshControls();
    m_thread = std::thread([this] { keyingLoop(); });
}

ThreadedKeyer::~ThreadedKeyer()
{
    {
        const std::lock_guard lock(m_mutex);
        m_closing = true;
    }
    m_wake.notify_all();
    m_thread.join();
    // Work posted but not yet handled finds this gone.
    *m_alive = false;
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
    {
        const std::lock_guard lock(m_mutex);
        m_feed = &feed;
        m_ended = std::move(ended);
    }
    m_wake.notify_all();
}

void ThreadedKeyer::SpeedTChange()
{
    refreshControls();
    m_dotLength = dotLengthAfterSpeedChange(m_snapshot.speed);
    {
        const std::lock_guard lock(m_mutex);
        m_speedChangePending = true;
    }
    m_wake.notify_all();
}

bool ThreadedKeyer::isKeying() const
{
    const std::lock_guard lock(m_mutex);
    return m_feed != nullptr;
}

std::uint64_t ThreadedKeyer::markNext() const
{
    if (m_markOverride)
        return *m_markOverride;
    const std::lock_guard lock(m_mutex);
    return m_nextId;
}

std::optional<std::int64_t> ThreadedKeyer::markPosition(std::uint64_t mark) const
{
    const std::lock_guard lock(m_mutex);
    const auto begun = std::lower_bound(m_begun.begin(), m_begun.end(), mark,
                                        [](const Begun &b, std::uint64_t id) { return b.id < id; });
    if (begun != m_begun.end() && begun->id == mark)
        return begun->start;
    // No run is keyed: what is keyed next begins at the end of the stream, as with a
    // keyer that keys as it is called.
    if (mark >= m_nextId && !m_keying && m_feed == nullptr)
        return std::max(m_idlePosition, m_sound.queuedEnd());
    if (mark <= m_idleMark)
        return m_idlePosition;
    return std::nullopt;
}

void ThreadedKeyer::applyProgress()
{
    refreshControls();
    BegunWork begun;
    {
        const std::lock_guard lock(m_mutex);
        begun.swap(m_begunWork);
        m_progressPosted = false;
    }
    doWork(begun);
    if (m_progress)
        m_progress();
}

void ThreadedKeyer::doWork(BegunWork &begun)
{
    for (auto &[character, work] : begun) {
        m_markOverride = character.id;
        for (const auto &step : work)
            step();
    }
    m_markOverride.reset();
}

void ThreadedKeyer::postProgress()
{
    {
        const std::lock_guard lock(m_mutex);
        if (std::exchange(m_progressPosted, true))
            return;
    }
    m_link.post([this, alive = m_alive] {
        if (*alive)
            applyProgress();
    });
}

// After the progress posted before it: the run's last characters have had their work.
void ThreadedKeyer::postEnded(std::function<void()> ended)
{
    m_link.post([this, alive = m_alive, ended = std::move(ended)] {
        if (!*alive)
            return;
        applyProgress();
        if (ended)
            ended();
    });
}

void ThreadedKeyer::takeSpeedChange()
{
    {
        const std::lock_guard lock(m_mutex);
        if (!std::exchange(m_speedChangePending, false))
            return;
    }
    m_keyer.SpeedTChange();
    m_dotLength = m_keyer.DotLength();
}

void ThreadedKeyer::keyingLoop()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock,
                    [this] { return m_closing || m_feed != nullptr || m_speedChangePending; });
        if (m_closing)
            return;
        if (m_feed == nullptr) {
            lock.unlock();
            takeSpeedChange();
            lock.lock();
            continue;
        }
        keyRun(*m_feed, lock);
    }
}

void ThreadedKeyer::keyRun(CharacterFeed &feed, std::unique_lock<std::mutex> &lock)
{
    while (!m_closing) {
        lock.unlock();
        std::optional<FedCharacter> character = feed.next();
        lock.lock();
        if (!character || m_closing)
            break;
        m_keying = true;
        const Begun begun{m_nextId++, m_sound.queuedEnd()};
        m_begun.push_back(begun);
        if (m_begun.size() > kBegunKept)
            m_begun.pop_front();
        m_begunWork.emplace_back(begun, std::move(character->work));
        lock.unlock();
        postProgress();
        takeSpeedChange();
        m_keyer.setGapsEnabled(character->gapsEnabled);
        m_keyer.Send(character->code);
        m_dotLength = m_keyer.DotLength();
        lock.lock();
        m_keying = false;
    }
    m_feed = nullptr;
    if (m_closing)
        return;
    m_idleMark = m_nextId;
    m_idlePosition = m_sound.queuedEnd();
    std::function<void()> ended = std::exchange(m_ended, nullptr);
    lock.unlock();
    postEnded(std::move(ended));
    lock.lock();
}

} // namespace keyloft::keying
