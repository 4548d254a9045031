#pragma once

#include "characterfeed.h"
#include "keyingclock.h"
#include "morsesender.h"
#include "sendercontrols.h"
#include "soundposition.h"

#include <atomic>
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

// Keys runs on a thread of its own, so that nothing the window thread does can
// stretch a tone or a gap. start() returns at once: the keying thread asks the run's
// feed for each character when its turn comes, keys it with a MorseSender (speed,
// pitch and spacing read afresh at every element, from the window's controls as they
// stood when the window thread last looked), and posts the character's work to the
// window thread as it begins. The screen follows by marks (SoundMarks): a change made
// in a character's work, or while nothing is keyed, is shown when its sound is heard.
class ThreadedKeyer final : public RunKeyer, public SoundMarks
{
public:
    // controls: the window's, read on the window thread. clock: keyed on the keying
    // thread; it and sound (the clock's time line) must be safe to use from there.
    // link: the window thread's event loop. All must outlive this.
    ThreadedKeyer(SenderControls &controls, KeyingClock &clock, const SoundPosition &sound,
                  GuiThreadLink &link);
    // Ends the character being keyed and asks the feed for nothing more; the run's
    // ended is not called.
    ~ThreadedKeyer() override;
    ThreadedKeyer(const ThreadedKeyer &) = delete;
    ThreadedKeyer &operator=(const ThreadedKeyer &) = delete;

    // RunKeyer (window thread)
    void start(CharacterFeed &feed, std::function<void()> ended) override;
    void SpeedTChange() override;
    std::int32_t DotLength() const override { return m_dotLength; }

    // Window thread: the controls changed; the keying reads them from its next element.
    void controlsChanged() { refreshControls(); }

    // SoundMarks (window thread)
    std::uint64_t markNext() const override;
    std::optional<std::int64_t> markPosition(std::uint64_t mark) const override;

    // Called on the window thread each time the keying has begun characters (after
    // their work) or a run has ended: a screen follower looks again.
    void setProgressCallback(std::function<void()> callback) { m_progress = std::move(callback); }

    // Window thread: does the work of the characters the keying has begun.
    void applyProgress();
    // Any thread: whether a run is being keyed (from start() until its feed has ended).
    bool isKeying() const;

private:
    // The controls as the keying thread reads them.
    class ControlsSnapshot final : public SenderControls
    {
    public:
        int speedPosition() const override { return speed; }
        int pitchHz() const override { return pitch; }
        int spacingFactor() const override { return spacing; }
        std::atomic<int> speed = 100;
        std::atomic<int> pitch = 0;
        std::atomic<int> spacing = 1;
    };
    // Between the keying thread's elements: a speed change the window asked for.
    class KeyingPump final : public EventPump
    {
    public:
        explicit KeyingPump(ThreadedKeyer &owner) : m_owner(owner) {}
        void processEvents() override { m_owner.takeSpeedChange(); }

    private:
        ThreadedKeyer &m_owner;
    };
    struct Begun
    {
        std::uint64_t id = 0;
        std::int64_t start = 0;
    };
    using BegunWork = std::deque<std::pair<Begun, std::vector<std::function<void()>>>>;

    void refreshControls();
    // Window thread: the work of characters begun, each under its own mark.
    void doWork(BegunWork &begun);
    void keyingLoop();
    void keyRun(CharacterFeed &feed, std::unique_lock<std::mutex> &lock);
    void takeSpeedChange();
    void postProgress();
    void postEnded(std::function<void()> ended);

    SenderControls &m_controls;
    const SoundPosition &m_sound;
    GuiThreadLink &m_link;

    ControlsSnapshot m_snapshot;
    KeyingPump m_keyingPump{*this};
    MorseSender m_keyer;

    // Window thread only.
    std::optional<std::uint64_t> m_markOverride;
    std::function<void()> m_progress;
    std::atomic<std::int32_t> m_dotLength = 0;
    // Tells work posted to the window thread whether this is still there.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    CharacterFeed *m_feed = nullptr;
    std::function<void()> m_ended;
    std::uint64_t m_nextId = 0;
    bool m_keying = false;
    bool m_speedChangePending = false;
    bool m_closing = false;
    bool m_progressPosted = false;
    // Characters begun, with their work not yet done.
    BegunWork m_begunWork;
    // Where recent characters began, oldest first.
    std::deque<Begun> m_begun;
    // When the last run ended: every mark up to idleMark begins at idlePosition,
    // unless its character began.
    std::uint64_t m_idleMark = 0;
    std::int64_t m_idlePosition = 0;

    std::thread m_thread;
};

} // namespace keyloft::keying
