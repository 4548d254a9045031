#pragma once

#include "keying/keyingclock.h"

#include <functional>
#include <vector>

// An event pump that plays a test's clicks: each scheduled action runs once, at the
// first event-processing point where its condition holds, as a real click would be
// dispatched there. Several actions due at one point run in the order scheduled.
class ScriptedPump final : public keyloft::keying::EventPump
{
public:
    void at(std::function<bool()> when, std::function<void()> action);
    void processEvents() override;

    // Safety net for a run that a test fails to stop: at the given number of
    // processing points, runs onOverrun (once) and marks the pump as overrun.
    void setLimit(int points, std::function<void()> onOverrun);
    bool overrun() const { return m_overrun; }
    int points() const { return m_points; }

private:
    struct Step
    {
        std::function<bool()> when;
        std::function<void()> action;
        bool done = false;
    };
    std::vector<Step> m_steps;
    int m_points = 0;
    int m_limit = 0;
    bool m_overrun = false;
    std::function<void()> m_onOverrun;
};
