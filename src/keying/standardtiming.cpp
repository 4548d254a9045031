#include "standardtiming.h"

#include <algorithm>

namespace keyloft::keying {

StandardTiming::StandardTiming(double characterWpm, double effectiveWpm)
    : m_characterWpm(std::clamp(characterWpm, kMinWpm, kMaxWpm)),
      m_effectiveWpm(std::clamp(effectiveWpm, kMinWpm, m_characterWpm))
{}

double StandardTiming::totalDelaySeconds() const
{
    const double c = m_characterWpm;
    const double s = m_effectiveWpm;
    return (60 * c - 37.2 * s) / (s * c);
}

double StandardTiming::letterGapSeconds() const
{
    return 3 * totalDelaySeconds() / 19;
}

double StandardTiming::wordGapSeconds() const
{
    return 7 * totalDelaySeconds() / 19;
}

} // namespace keyloft::keying
