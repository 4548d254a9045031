#include "queuedsender.h"

#include "codetable.h"
#include "dotlength.h"
#include "guithreadlink.h"

#include <algorithm>
#include <utility>

namespace keyloft::keying {

namespace {

// Where characters began is kept this long back, for marks not yet looked at.
constexpr std::size_t kBegunKept = 4096;

} // namespace

QueuedSender::QueuedSender(SenderControls &controls, KeyingClock &clock, const SoundPosition &sound,
                           GuiThreadLink &link, EventPump &events, Options options)
    : m_controls(controls), m_clock(clock), m_sound(sound), m_link(link), m_events(events),
      m_options(options)
{
    refreshControls();
    m_thread = std::thread([this] { keyingLoop(); });
}

QueuedSender::QueuedSender(SenderControls &controls, KeyingClock &clock, const SoundPosition &sound,
                           GuiThreadLink &link, EventPump &events)
    : QueuedSender(controls, clock, sound, link, events, Options{})
{}

QueuedSender::~QueuedSender()
{
    {
        const std::lock_guard lock(m_mutex);
        m_closing = true;
        m_queue.clear();
    }
    m_wake.notify_all();
    m_thread.join();
    // Progress posted but not yet handled finds this gone.
    *m_alive = false;
}

void QueuedSender::refreshControls()
{
    m_snapshot.speed = m_controls.speedPosition();
    m_snapshot.pitch = m_controls.pitchHz();
    m_snapshot.spacing = m_controls.spacingFactor();
}

std::int64_t QueuedSender::estimateMs(char16_t ch, bool gapsEnabled) const
{
    const std::int64_t dot = dotLengthAtSend(m_snapshot.speed);
    const std::int64_t spacing = m_snapshot.spacing;
    const MorseCode code = lookupMorse(ch);
    std::int64_t units = 0;
    switch (code.kind) {
    case MorseCode::Kind::Elements:
        for (const char element : code.elements)
            units += element == '.' ? 2 : 4;
        if (gapsEnabled)
            units += 3 * spacing;
        break;
    case MorseCode::Kind::WordBreak:
        if (gapsEnabled)
            units += 5 * spacing;
        break;
    case MorseCode::Kind::Silent:
        break;
    }
    return units * dot;
}

bool QueuedSender::hasRoomLocked() const
{
    return m_queuedMs < m_options.ahead.count() && m_queue.size() < m_options.maxQueued;
}

void QueuedSender::Send(char16_t ch)
{
    refreshControls();
    const bool gapsEnabled = std::exchange(m_gapsEnabled, true);
    if (m_cut) {
        // Sent after a stop, before the run has polled for it: never heard.
        m_pendingWork.clear();
        m_events.processEvents();
        return;
    }
    Ticket ticket;
    ticket.ch = ch;
    ticket.gapsEnabled = gapsEnabled;
    ticket.stopPoint = std::exchange(m_stopPointNext, false);
    ticket.estimateMs = estimateMs(ch, gapsEnabled);
    ticket.work = std::exchange(m_pendingWork, {});
    {
        const std::lock_guard lock(m_mutex);
        ticket.id = m_nextId++;
        m_queuedMs += ticket.estimateMs;
        m_queue.push_back(std::move(ticket));
        m_runOpen = true;
    }
    m_wake.notify_all();
    m_events.processEvents();
    applyProgress();
    for (;;) {
        refreshControls();
        {
            const std::lock_guard lock(m_mutex);
            if (hasRoomLocked() || m_cut)
                break;
        }
        m_link.waitForEvents();
        applyProgress();
    }
}

void QueuedSender::SpeedTChange()
{
    refreshControls();
    m_dotLength = dotLengthAfterSpeedChange(m_snapshot.speed);
    {
        const std::lock_guard lock(m_mutex);
        m_speedChangePending = true;
    }
    m_wake.notify_all();
}

void QueuedSender::defer(std::function<void()> work)
{
    if (!m_cut)
        m_pendingWork.push_back(std::move(work));
}

void QueuedSender::markStopPoint()
{
    m_stopPointNext = true;
    m_cut = false;
}

void QueuedSender::cutAfterCurrent()
{
    m_cut = true;
    m_stopPointNext = false;
    m_pendingWork.clear();
    BegunWork begun;
    {
        const std::lock_guard lock(m_mutex);
        const auto stop = std::find_if(m_queue.begin(), m_queue.end(),
                                       [](const Ticket &t) { return t.stopPoint; });
        m_queue.erase(stop, m_queue.end());
        m_runOpen = false;
        m_queuedMs = 0;
        for (const Ticket &ticket : m_queue)
            m_queuedMs += ticket.estimateMs;
        if (!m_keying && m_queue.empty()) {
            m_idleMark = m_nextId;
            m_idlePosition = m_sound.queuedEnd();
        }
        begun.swap(m_begunWork);
    }
    // What has begun keeps its work, done before whatever the stop itself changes.
    doWork(begun);
}

void QueuedSender::drain()
{
    {
        const std::lock_guard lock(m_mutex);
        m_runOpen = false;
    }
    for (;;) {
        applyProgress();
        {
            const std::lock_guard lock(m_mutex);
            if (m_queue.empty() && !m_keying && m_begunWork.empty())
                break;
        }
        m_link.waitForEvents();
        refreshControls();
    }
    // Work deferred after the last character has nothing left to wait for.
    for (const auto &work : std::exchange(m_pendingWork, {}))
        work();
    m_cut = false;
    m_stopPointNext = false;
    if (m_progress)
        m_progress();
}

std::uint64_t QueuedSender::markNext() const
{
    if (m_markOverride)
        return *m_markOverride;
    const std::lock_guard lock(m_mutex);
    return m_nextId;
}

std::optional<std::int64_t> QueuedSender::markPosition(std::uint64_t mark) const
{
    const std::lock_guard lock(m_mutex);
    const auto begun = std::lower_bound(m_begun.begin(), m_begun.end(), mark,
                                        [](const Begun &b, std::uint64_t id) { return b.id < id; });
    if (begun != m_begun.end() && begun->id == mark)
        return begun->start;
    // Nothing is queued or keyed: what is sent next begins at the end of the stream,
    // as with a sender that keys as it is called.
    if (mark >= m_nextId && !m_keying && m_queue.empty())
        return std::max(m_idlePosition, m_sound.queuedEnd());
    if (mark <= m_idleMark)
        return m_idlePosition;
    return std::nullopt;
}

std::size_t QueuedSender::queuedCount() const
{
    const std::lock_guard lock(m_mutex);
    return m_queue.size();
}

void QueuedSender::applyProgress()
{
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

void QueuedSender::doWork(BegunWork &begun)
{
    for (auto &[character, work] : begun) {
        m_markOverride = character.id;
        for (const auto &step : work)
            step();
    }
    m_markOverride.reset();
}

void QueuedSender::postProgress()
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

void QueuedSender::takeSpeedChange()
{
    {
        const std::lock_guard lock(m_mutex);
        if (!std::exchange(m_speedChangePending, false))
            return;
    }
    m_keyer.SpeedTChange();
    m_dotLength = m_keyer.DotLength();
}

void QueuedSender::keyingLoop()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_closing || !m_queue.empty() || m_speedChangePending; });
        if (m_closing)
            return;
        if (m_queue.empty()) {
            lock.unlock();
            takeSpeedChange();
            lock.lock();
            continue;
        }
        Ticket ticket = std::move(m_queue.front());
        m_queue.pop_front();
        m_queuedMs -= ticket.estimateMs;
        m_keying = true;
        const Begun begun{ticket.id, m_sound.queuedEnd()};
        m_begun.push_back(begun);
        if (m_begun.size() > kBegunKept)
            m_begun.pop_front();
        m_begunWork.emplace_back(begun, std::move(ticket.work));
        lock.unlock();
        postProgress();
        takeSpeedChange();
        m_keyer.setGapsEnabled(ticket.gapsEnabled);
        m_keyer.Send(ticket.ch);
        m_dotLength = m_keyer.DotLength();
        lock.lock();
        m_keying = false;
        if (m_queue.empty()) {
            if (m_runOpen)
                ++m_ranDry;
            m_idleMark = m_nextId;
            m_idlePosition = m_sound.queuedEnd();
            lock.unlock();
            postProgress();
            lock.lock();
        }
    }
}

} // namespace keyloft::keying
