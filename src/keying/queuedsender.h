#pragma once

#include "charactersender.h"
#include "keyingclock.h"
#include "morsesender.h"
#include "sendercontrols.h"
#include "soundposition.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace keyloft::keying {

class GuiThreadLink;

// Keys on a thread of its own, so that nothing the window thread does between two
// elements can stretch a tone or a gap. The runs send on the window thread as they
// always have; each character is queued, and Send returns at once while what is
// queued lasts less than Options::ahead, so the window thread may be held that long
// without the keying running dry. A MorseSender keys the queue on the keying thread
// with the same rules as ever: speed, pitch and spacing are read afresh at every
// element, from the window's controls as they stood when the window thread last
// looked (at every Send and every turn of its waits).
//
// What a run does for a character (showing it, noting it) is deferred until the
// keying begins that character, and the screen follows by marks (SoundMarks) rather
// than by the stream's end. A stop takes back what is queued beyond the character
// being keyed, to the run's next stop point, so that nothing sounds beyond it and the
// text and the record hold only what sounded.
class QueuedSender final : public CharacterSender, public SoundMarks
{
public:
    struct Options
    {
        // How much sound the window thread keeps queued ahead of the keying.
        std::chrono::milliseconds ahead{1500};
        // At most this many characters queued, however short (silent codes take none).
        std::size_t maxQueued = 512;
    };

    // controls: the window's, read on the window thread. clock: keyed on the keying
    // thread; it and sound (the clock's time line) must be safe to use from there.
    // link: the window thread's event loop. events: processed once after each Send,
    // as a sender that keys as it is called does. All must outlive this.
    QueuedSender(SenderControls &controls, KeyingClock &clock, const SoundPosition &sound,
                 GuiThreadLink &link, EventPump &events, Options options);
    QueuedSender(SenderControls &controls, KeyingClock &clock, const SoundPosition &sound,
                 GuiThreadLink &link, EventPump &events);
    // Drops what is queued and waits for the character being keyed to end.
    ~QueuedSender() override;
    QueuedSender(const QueuedSender &) = delete;
    QueuedSender &operator=(const QueuedSender &) = delete;

    // CharacterSender (window thread)
    void Send(char16_t ch) override;
    void SpeedTChange() override;
    std::int32_t DotLength() const override { return m_dotLength; }
    bool GapsEnabled() const override { return m_gapsEnabled; }
    void setGapsEnabled(bool enabled) override { m_gapsEnabled = enabled; }
    void defer(std::function<void()> work) override;
    void markStopPoint() override;
    void cutAfterCurrent() override;
    void drain() override;

    // SoundMarks (window thread)
    std::uint64_t markNext() const override;
    std::optional<std::int64_t> markPosition(std::uint64_t mark) const override;

    // Called on the window thread each time the keying has begun characters (after
    // their deferred work) or has run out of work: a screen follower looks again.
    void setProgressCallback(std::function<void()> callback) { m_progress = std::move(callback); }

    // Window thread: does the deferred work of the characters the keying has begun.
    void applyProgress();
    // Characters queued and not yet begun.
    std::size_t queuedCount() const;
    // How often the keying ran out of characters while a run went on (sent, and not
    // yet drained or cut): the window thread was held longer than the queue lasted,
    // and the gap after the last character keyed was stretched. Any thread.
    int timesRanDry() const { return m_ranDry; }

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
        explicit KeyingPump(QueuedSender &owner) : m_owner(owner) {}
        void processEvents() override { m_owner.takeSpeedChange(); }

    private:
        QueuedSender &m_owner;
    };
    struct Ticket
    {
        std::uint64_t id = 0;
        char16_t ch = 0;
        bool gapsEnabled = true;
        bool stopPoint = false;
        std::int64_t estimateMs = 0;
        std::vector<std::function<void()>> work;
    };
    struct Begun
    {
        std::uint64_t id = 0;
        std::int64_t start = 0;
    };

    using BegunWork = std::deque<std::pair<Begun, std::vector<std::function<void()>>>>;
    void refreshControls();
    // Window thread: the deferred work of characters begun, each under its own mark.
    void doWork(BegunWork &begun);
    std::int64_t estimateMs(char16_t ch, bool gapsEnabled) const;
    bool hasRoomLocked() const;
    void keyingLoop();
    void takeSpeedChange();
    void postProgress();

    SenderControls &m_controls;
    KeyingClock &m_clock;
    const SoundPosition &m_sound;
    GuiThreadLink &m_link;
    EventPump &m_events;
    const Options m_options;

    ControlsSnapshot m_snapshot;
    KeyingPump m_keyingPump{*this};
    MorseSender m_keyer{m_snapshot, m_clock, m_keyingPump};

    // Window thread only.
    bool m_gapsEnabled = false;
    std::atomic<std::int32_t> m_dotLength = 0;
    bool m_stopPointNext = false;
    // After a cut, until the next stop point: sends are dropped.
    bool m_cut = false;
    std::vector<std::function<void()>> m_pendingWork;
    std::optional<std::uint64_t> m_markOverride;
    std::function<void()> m_progress;
    // Tells work posted to the window thread whether this is still there.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Ticket> m_queue;
    std::int64_t m_queuedMs = 0;
    std::uint64_t m_nextId = 0;
    bool m_keying = false;
    // Between a run's first Send and its drain or cut.
    bool m_runOpen = false;
    std::atomic<int> m_ranDry = 0;
    bool m_speedChangePending = false;
    bool m_closing = false;
    bool m_progressPosted = false;
    // Characters begun, with their deferred work not yet done.
    BegunWork m_begunWork;
    // Where recent characters began, oldest first.
    std::deque<Begun> m_begun;
    // When the keying last ran out of work: every mark up to idleMark begins at
    // idlePosition, unless its character began.
    std::uint64_t m_idleMark = 0;
    std::int64_t m_idlePosition = 0;

    std::thread m_thread;
};

} // namespace keyloft::keying
