#include "playedreckoning.h"

#include "samplespan.h"

namespace keyloft::keying {

PlayedReckoning::PlayedReckoning(int sampleRate, Clock::time_point start)
    : m_sampleRate(sampleRate > 0 ? sampleRate : 1), m_epoch(start)
{
    restart(0, start);
}

std::int64_t PlayedReckoning::samplesSinceEpoch(Clock::time_point at) const
{
    return samplesIn(at - m_epoch, m_sampleRate);
}

void PlayedReckoning::restart(std::int64_t position, Clock::time_point at)
{
    m_epoch = at;
    m_first = 0;
    m_count = 1;
    m_reports[0] = {position, at, position};
    m_assumed = true;
}

void PlayedReckoning::note(std::int64_t position, Clock::time_point at)
{
    const Report report{position, at, position - samplesSinceEpoch(at)};
    if (m_assumed) {
        m_count = 0;
        m_assumed = false;
    }
    // Those not ahead of the new one can never count again: it outlives them.
    while (m_count > 0 && m_reports[(m_first + m_count - 1) % m_reports.size()].line <= report.line)
        --m_count;
    if (m_count == m_reports.size()) {
        m_first = (m_first + 1) % m_reports.size();
        --m_count;
    }
    m_reports[(m_first + m_count) % m_reports.size()] = report;
    ++m_count;
    // Those ahead that have grown too old give way to the ones behind them.
    while (m_count > 1 && front().at < at - kWindow) {
        m_first = (m_first + 1) % m_reports.size();
        --m_count;
    }
}

std::int64_t PlayedReckoning::positionAt(Clock::time_point now) const
{
    return front().position + samplesIn(now - front().at, m_sampleRate);
}

PlayedReckoning::Clock::time_point PlayedReckoning::timeOf(std::int64_t position) const
{
    return front().at + spanOf(position - front().position, m_sampleRate);
}

} // namespace keyloft::keying
