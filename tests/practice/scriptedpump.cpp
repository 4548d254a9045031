#include "scriptedpump.h"

#include <utility>

void ScriptedPump::at(std::function<bool()> when, std::function<void()> action)
{
    m_steps.push_back({std::move(when), std::move(action)});
}

void ScriptedPump::processEvents()
{
    ++m_points;
    if (m_limit > 0 && m_points == m_limit && m_onOverrun) {
        m_overrun = true;
        m_onOverrun();
    }
    // By index and with a copy of the action: an action may schedule more steps or
    // process events itself (the Stop action does), re-entering this function.
    // NOLINTNEXTLINE(modernize-loop-convert): a step may add steps, moving the elements.
    for (std::size_t i = 0; i < m_steps.size(); ++i) {
        if (m_steps[i].done || !m_steps[i].when())
            continue;
        m_steps[i].done = true;
        const auto action = m_steps[i].action;
        action();
    }
}

void ScriptedPump::setLimit(int points, std::function<void()> onOverrun)
{
    m_limit = points;
    m_onOverrun = std::move(onOverrun);
}
