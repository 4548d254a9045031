#include "fistclock.h"

#include <algorithm>
#include <cmath>

namespace keyloft::keying {

namespace {

constexpr double kShortestInDots = 0.2;
// A dash is a tone longer than this many dots.
constexpr double kDashAboveDots = 2;
constexpr double kStandardDashDots = 3;

} // namespace

FistClock::FistClock(KeyingClock *keying, SampleClock *samples)
    : m_keying(keying), m_samples(samples)
{}

void FistClock::setFist(const std::optional<BandConditions::Fist> &fist, std::uint64_t seed)
{
    const std::lock_guard lock(m_mutex);
    m_fist = fist;
    m_random.seed(seed ^ 0xD1B54A32D192ED03ULL);
    m_msSide = {};
    m_sampleSide = {};
}

double FistClock::jitter(double dot)
{
    // Uniform on -1..1 from the generator's bits, the same on every platform.
    constexpr double kUnit = 1.0 / 9007199254740992.0; // 2^-53
    const double u = static_cast<double>(m_random() >> 11) * kUnit * 2 - 1;
    return u * m_fist->jitterPercent / 100 * dot;
}

double FistClock::dot(const Side &side, double length) const
{
    // Nothing known yet: a third of it is at most a dot, whether it is a dot or a dash.
    if (side.count == 0)
        return length / kStandardDashDots;
    const auto known = std::min(side.count, side.recent.size());
    return *std::min_element(side.recent.begin(), side.recent.begin() + known);
}

// The length to key, in the side's unit, for what the sender asked: the dash stretched
// to the ratio, the jitter added, and the rounding of earlier lengths carried on.
double FistClock::keyed(Side &side, double length, bool tone)
{
    const std::lock_guard lock(m_mutex);
    if (!m_fist)
        return length;
    const double unit = dot(side, length);
    const bool known = side.count > 0;
    side.recent[side.count % side.recent.size()] = length;
    ++side.count;
    double changed = length;
    if (tone && known && length > kDashAboveDots * unit)
        changed *= m_fist->dashDotRatio / kStandardDashDots;
    changed = std::max(changed + jitter(unit), kShortestInDots * unit);
    const double exact = changed + side.carry;
    const double rounded = std::round(exact);
    side.carry = exact - rounded;
    return rounded;
}

void FistClock::PlayTone(int freqHz, int durationMs)
{
    if (!m_keying)
        return;
    if (durationMs <= 0) {
        m_keying->PlayTone(freqHz, durationMs);
        return;
    }
    m_keying->PlayTone(freqHz, static_cast<int>(keyed(m_msSide, durationMs, true)));
}

void FistClock::SpeakerOff()
{
    if (m_keying)
        m_keying->SpeakerOff();
}

void FistClock::Sleep(int durationMs)
{
    if (!m_keying)
        return;
    if (durationMs <= 0) {
        m_keying->Sleep(durationMs);
        return;
    }
    m_keying->Sleep(static_cast<int>(keyed(m_msSide, durationMs, false)));
}

int FistClock::sampleRate() const
{
    return m_samples ? m_samples->sampleRate() : 1;
}

void FistClock::playToneSamples(int freqHz, std::int64_t samples)
{
    if (!m_samples)
        return;
    if (samples <= 0) {
        m_samples->playToneSamples(freqHz, samples);
        return;
    }
    m_samples->playToneSamples(
        freqHz, static_cast<std::int64_t>(keyed(m_sampleSide, static_cast<double>(samples), true)));
}

void FistClock::keepSilenceSamples(std::int64_t samples)
{
    if (!m_samples)
        return;
    if (samples <= 0) {
        m_samples->keepSilenceSamples(samples);
        return;
    }
    m_samples->keepSilenceSamples(
        static_cast<std::int64_t>(keyed(m_sampleSide, static_cast<double>(samples), false)));
}

void FistClock::playClip(const SoundClip &clip)
{
    if (m_samples)
        m_samples->playClip(clip);
}

std::optional<std::chrono::steady_clock::time_point> FistClock::lastToneHeardAt() const
{
    return m_samples ? m_samples->lastToneHeardAt() : std::nullopt;
}

} // namespace keyloft::keying
