#pragma once

#include "characterfeed.h"
#include "feedthread.h"
#include "keyingclock.h"
#include "morsesender.h"
#include "sendercontrols.h"
#include "soundposition.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>

namespace keyloft::keying {

class GuiThreadLink;

// Keys the window's runs on a thread of their own (a FeedThread), so that nothing the
// window thread does can stretch a tone or a gap. start() returns at once: the keying
// thread asks the run's feed for each character when its turn comes, keys it with a
// MorseSender (speed, pitch and spacing read afresh at every element, from the
// window's controls as they stood when the window thread last looked), and posts the
// character's work to the window thread as it begins. The screen follows by marks
// (SoundMarks): a change made in a character's work, or while nothing is keyed, is
// shown when its sound is heard.
class ThreadedKeyer final : public RunKeyer, public SoundMarks, private CharacterKeyer
{
public:
    // controls: the window's, read on the window thread. clock: keyed on the keying
    // thread; it and sound (the clock's time line) must be safe to use from there.
    // link: the window thread's event loop. All must outlive this.
    ThreadedKeyer(SenderControls &controls, KeyingClock &clock, const SoundPosition &sound,
                  GuiThreadLink &link);
    // Ends the character being keyed and asks the feed for nothing more; the run's
    // ended is not called.
    ~ThreadedKeyer() override = default;
    ThreadedKeyer(const ThreadedKeyer &) = delete;
    ThreadedKeyer &operator=(const ThreadedKeyer &) = delete;

    // RunKeyer (window thread)
    void start(CharacterFeed &feed, std::function<void()> ended) override;
    void SpeedTChange() override;
    std::int32_t DotLength() const override { return m_dotLength; }

    // Window thread: the controls changed; the keying reads them from its next element.
    void controlsChanged() { refreshControls(); }

    // SoundMarks (window thread)
    std::uint64_t markNext() const override { return m_thread.markNext(); }
    std::optional<std::int64_t> markPosition(std::uint64_t mark) const override
    {
        return m_thread.markPosition(mark);
    }

    // Called on the window thread each time the keying has begun characters (after
    // their work) or a run has ended: a screen follower looks again.
    void setProgressCallback(std::function<void()> callback);

    // Any thread: whether a run is being keyed (from start() until its feed has ended).
    bool isKeying() const { return m_thread.isKeying(); }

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

    // CharacterKeyer (keying thread)
    void key(const FedCharacter &character) override;

    void refreshControls();
    // The thread that keys the sender: a speed change asked for takes effect there.
    void takeSpeedChange();

    SenderControls &m_controls;
    ControlsSnapshot m_snapshot;
    KeyingPump m_keyingPump{*this};
    // Used by the keying thread while a run is keyed, else by the window thread.
    MorseSender m_keyer;
    std::atomic<std::int32_t> m_dotLength = 0;
    std::atomic<bool> m_speedChangePending = false;
    // Declared last: its thread stops before the rest goes.
    FeedThread m_thread;
};

} // namespace keyloft::keying
