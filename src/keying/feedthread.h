#pragma once

#include "characterfeed.h"
#include "soundposition.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace keyloft::keying {

class GuiThreadLink;

// Keys feeds on a long-lived thread of its own, so that nothing the window thread does
// can stretch a tone or a gap: the thread asks the feed for each character when its
// turn comes, keys it with the character keyer the start gave, and posts the
// character's work to the window thread as it begins, and the feed's end after it.
// Where each character began is kept as a mark (SoundMarks), for a screen that follows
// the sound.
class FeedThread final : public FeedKeyer, public SoundMarks
{
public:
    // link: the window thread's event loop. sound: the time line the marks are placed
    // on, safe to read from the keying thread; none where nothing follows them. Both
    // must outlive this.
    explicit FeedThread(GuiThreadLink &link, const SoundPosition *sound = nullptr);
    // Ends the character being keyed and asks the feed for nothing more; the feed's
    // ended is not called.
    ~FeedThread() override;
    FeedThread(const FeedThread &) = delete;
    FeedThread &operator=(const FeedThread &) = delete;

    // FeedKeyer (window thread)
    void start(CharacterFeed &feed, CharacterKeyer &keyer, std::function<void()> ended) override;

    // SoundMarks (window thread)
    std::uint64_t markNext() const override;
    std::optional<std::int64_t> markPosition(std::uint64_t mark) const override;

    // Called on the window thread each time the keying has begun characters (after
    // their work) or a feed has ended.
    void setProgressCallback(std::function<void()> callback) { m_progress = std::move(callback); }

    // Any thread: whether a feed is being keyed (from start() until it has ended and
    // its keyer has finished).
    bool isKeying() const;

private:
    struct Begun
    {
        std::uint64_t id = 0;
        std::int64_t start = 0;
    };
    using BegunWork = std::deque<std::pair<Begun, std::vector<std::function<void()>>>>;

    // Window thread: does the work of the characters the keying has begun, each under
    // its own mark.
    void applyProgress();
    void keyingLoop();
    void keyFeed(std::unique_lock<std::mutex> &lock);
    std::int64_t queuedEnd() const { return m_sound ? m_sound->queuedEnd() : 0; }
    void postProgress();
    void postEnded(std::function<void()> ended);

    GuiThreadLink &m_link;
    const SoundPosition *m_sound;

    // Window thread only.
    std::optional<std::uint64_t> m_markOverride;
    std::function<void()> m_progress;
    // Tells work posted to the window thread whether this is still there.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    CharacterFeed *m_feed = nullptr;
    CharacterKeyer *m_keyer = nullptr;
    std::function<void()> m_ended;
    std::uint64_t m_nextId = 0;
    bool m_keying = false;
    bool m_closing = false;
    bool m_progressPosted = false;
    // Characters begun, with their work not yet done.
    BegunWork m_begunWork;
    // Where recent characters began, oldest first.
    std::deque<Begun> m_begun;
    // When the last feed ended: every mark up to idleMark begins at idlePosition,
    // unless its character began.
    std::uint64_t m_idleMark = 0;
    std::int64_t m_idlePosition = 0;

    std::thread m_thread;
};

} // namespace keyloft::keying
