#pragma once

#include "keying/guithreadlink.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <utility>

// The window thread's event loop: posted work waits until the test's thread handles
// it, as it would in the window's event loop.
class TestLink final : public keyloft::keying::GuiThreadLink
{
public:
    void post(std::function<void()> work) override
    {
        const std::lock_guard lock(m_mutex);
        m_posted.push_back(std::move(work));
        m_arrived.notify_all();
    }
    // Handles the work posted so far, or waits (a real wait, bounded) for some and
    // handles that: one turn of the event loop.
    void waitForEvents()
    {
        std::unique_lock lock(m_mutex);
        m_arrived.wait_for(lock, std::chrono::seconds(5), [&] { return !m_posted.empty(); });
        auto posted = std::exchange(m_posted, {});
        lock.unlock();
        for (const auto &work : posted)
            work();
    }
    // Handles posted work until done() holds (a real wait, bounded).
    bool handleUntil(const std::function<bool()> &done)
    {
        for (int turn = 0; turn < 1000 && !done(); ++turn)
            waitForEvents();
        return done();
    }
    // Whether work is waiting to be handled.
    bool hasPosted() const
    {
        const std::lock_guard lock(m_mutex);
        return !m_posted.empty();
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::deque<std::function<void()>> m_posted;
};
