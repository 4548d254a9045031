/*
 * A loop on a second thread takes characters from the feed, gives each an id and a start position,
 * and keys it, while the window thread does their work from posted calls. m_mutex guards what both
 * threads share, and is released around calls to the feed and the keyer, so asking for a mark does
 * not wait for a tone. Ids run on from one feed to the next, so a mark still has a meaning after
 * its feed has ended.
 */
#include "feedthread.h"

#include "guithreadlink.h"

#include <algorithm>
#include <utility>

namespace keyloft::keying {

namespace {

// Where characters began is kept this long back, for marks not yet looked at.
constexpr std::size_t kBegunKept = 4096;

} // namespace

FeedThread::FeedThread(GuiThreadLink &link, const SoundPosition *sound)
    : m_link(link), m_sound(sound)
{
    m_thread = std::thread([this] { keyingLoop(); });
}

FeedThread::~FeedThread()
{
    {
        const std::lock_guard lock(m_mutex);
        m_closing = true;
    }
    m_wake.notify_all();
    // Waits for a next, key or finish call in progress to return, since m_closing is looked at
    // only between them.
    m_thread.join();
    // Work posted but not yet handled finds this gone.
    *m_alive = false;
}

void FeedThread::start(CharacterFeed &feed, CharacterKeyer &keyer, std::function<void()> ended)
{
    {
        const std::lock_guard lock(m_mutex);
        m_feed = &feed;
        m_keyer = &keyer;
        m_ended = std::move(ended);
    }
    m_wake.notify_all();
}

bool FeedThread::isKeying() const
{
    const std::lock_guard lock(m_mutex);
    return m_feed != nullptr;
}

std::uint64_t FeedThread::markNext() const
{
    if (m_markOverride)
        return *m_markOverride;
    const std::lock_guard lock(m_mutex);
    return m_nextId;
}

std::optional<std::int64_t> FeedThread::markPosition(std::uint64_t mark) const
{
    const std::lock_guard lock(m_mutex);
    const auto begun = std::lower_bound(m_begun.begin(), m_begun.end(), mark,
                                        [](const Begun &b, std::uint64_t id) { return b.id < id; });
    if (begun != m_begun.end() && begun->id == mark)
        return begun->start;
    // No feed is keyed: what is keyed next begins at the end of the stream, as with a
    // keyer that keys as it is called.
    if (mark >= m_nextId && !m_keying && m_feed == nullptr)
        return std::max(m_idlePosition, queuedEnd());
    // After characters 0 to 4, m_idleMark is 5: once a new feed is set, mark 5 gives the idle
    // position until character 5 begins and is found above.
    if (mark <= m_idleMark)
        return m_idlePosition;
    return std::nullopt;
}

void FeedThread::applyProgress()
{
    BegunWork begun;
    {
        const std::lock_guard lock(m_mutex);
        begun.swap(m_begunWork);
        m_progressPosted = false;
    }
    for (auto &[character, work] : begun) {
        // The keying may be further on by now: with characters 5 to 7 begun, markNext called from
        // the work of 5 answers 5, not 8.
        m_markOverride = character.id;
        for (const auto &step : work)
            step();
    }
    m_markOverride.reset();
    if (m_progress)
        m_progress();
}

void FeedThread::postProgress()
{
    {
        const std::lock_guard lock(m_mutex);
        // A post still waiting takes this character too, as applyProgress swaps out all that has
        // gathered.
        if (std::exchange(m_progressPosted, true))
            return;
    }
    m_link.post([this, alive = m_alive] {
        if (*alive)
            applyProgress();
    });
}

// After the progress posted before it: the feed's last characters have had their work.
void FeedThread::postEnded(std::function<void()> ended)
{
    m_link.post([this, alive = m_alive, ended = std::move(ended)] {
        if (!*alive)
            return;
        applyProgress();
        if (ended)
            ended();
    });
}

void FeedThread::keyingLoop()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_closing || m_feed != nullptr; });
        if (m_closing)
            return;
        keyFeed(lock);
    }
}

void FeedThread::keyFeed(std::unique_lock<std::mutex> &lock)
{
    CharacterFeed &feed = *m_feed;
    CharacterKeyer &keyer = *m_keyer;
    while (!m_closing) {
        lock.unlock();
        std::optional<FedCharacter> character = feed.next();
        lock.lock();
        if (!character || m_closing)
            break;
        m_keying = true;
        // queuedEnd is read before key adds anything, so it is where this character's own time
        // starts.
        const Begun begun{m_nextId++, queuedEnd()};
        m_begun.push_back(begun);
        if (m_begun.size() > kBegunKept)
            m_begun.pop_front();
        m_begunWork.emplace_back(begun, std::exchange(character->work, {}));
        lock.unlock();
        postProgress();
        keyer.key(*character);
        lock.lock();
        m_keying = false;
    }
    if (!m_closing) {
        lock.unlock();
        keyer.finish();
        lock.lock();
    }
    // Cleared before ended is posted, so a start made from ended is not wiped out here.
    m_feed = nullptr;
    m_keyer = nullptr;
    if (m_closing)
        return;
    m_idleMark = m_nextId;
    m_idlePosition = queuedEnd();
    std::function<void()> ended = std::exchange(m_ended, nullptr);
    lock.unlock();
    postEnded(std::move(ended));
    lock.lock();
}

} // namespace keyloft::keying
