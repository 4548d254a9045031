#include "practice/pileup/livepileup.h"

#include <algorithm>

namespace keyloft::practice {

namespace {

// Unheard time is rendered in pieces of this many samples.
constexpr std::size_t kDropPiece = 4096;

} // namespace

LivePileup::LivePileup(const PileupSettings &settings, const keying::BandConditions &conditions)
    : m_pileup(settings), m_sound(settings, conditions), m_dropped(kDropPiece)
{}

void LivePileup::render(std::int64_t position, std::int16_t *out, std::size_t count)
{
    const std::lock_guard lock(m_mutex);
    while (m_sound.position() < position) {
        const auto piece = static_cast<std::size_t>(
            std::min<std::int64_t>(position - m_sound.position(), kDropPiece));
        m_sound.render(m_pileup, m_dropped.data(), piece);
    }
    m_sound.render(m_pileup, out, count);
}

void LivePileup::callCq(std::int64_t now)
{
    const std::lock_guard lock(m_mutex);
    m_pileup.callCq(now);
}

CallsignMatch::Kind LivePileup::answer(std::int64_t now, const QString &call)
{
    const std::lock_guard lock(m_mutex);
    return m_pileup.answer(now, call);
}

bool LivePileup::sendExchange(std::int64_t now, const QString &exchange)
{
    const std::lock_guard lock(m_mutex);
    return m_pileup.sendExchange(now, exchange);
}

PileupResult LivePileup::end(std::int64_t now)
{
    const std::lock_guard lock(m_mutex);
    return m_pileup.end(now);
}

std::int64_t LivePileup::rendered() const
{
    const std::lock_guard lock(m_mutex);
    return m_sound.position();
}

} // namespace keyloft::practice
