/*
 * Dates a key press on steady_clock, from the event's stamp where that can be compared and else
 * from the time of handling, and rounds the distance to a sound's end.
 */
#include "app/practiceparts/keypressmoment.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <cstdint>

namespace keyloft::app {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Older than this, a stamp is taken for one of another clock.
constexpr std::uint32_t kLongestWaitMs = 5000;

bool windowSystemStampsMonotonic()
{
#if defined(Q_OS_LINUX)
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland"));
#else
    return false;
#endif
}

} // namespace

Clock::time_point keyPressMoment(quint64 stampMs, Clock::time_point handledAt, bool monotonicStamps)
{
    if (!monotonicStamps)
        return handledAt;
    const auto handledMs = std::chrono::floor<milliseconds>(handledAt.time_since_epoch());
    // Both counts are cut to 32 bits, so the difference survives a wrap: handled at 2^32 + 10 ms,
    // a stamp of 4294967290 gives 16 ms. A stamp later than the handling wraps to a huge wait,
    // which the limit below turns away.
    const std::uint32_t waitedMs =
        static_cast<std::uint32_t>(handledMs.count()) - static_cast<std::uint32_t>(stampMs);
    if (waitedMs > kLongestWaitMs)
        return handledAt;
    // The press fell somewhere in the stamp's millisecond: its middle, but never after
    // the event was handled.
    const Clock::time_point pressed =
        Clock::time_point(handledMs) - milliseconds(waitedMs) + std::chrono::microseconds(500);
    // Handled at 100.2 ms with stamp 100, the middle would be 100.5, so 100.2 is returned.
    return std::min(pressed, handledAt);
}

Clock::time_point keyPressMoment(const QKeyEvent &event)
{
    return keyPressMoment(event.timestamp(), Clock::now(), windowSystemStampsMonotonic());
}

int reactionMs(std::chrono::steady_clock::time_point pressed,
               std::chrono::steady_clock::time_point heardEnd)
{
    const auto micros =
        std::chrono::duration_cast<std::chrono::microseconds>(pressed - heardEnd).count();
    // Division truncates towards zero, so the half is added away from it: 1500 gives 2, -1500
    // gives -2.
    return static_cast<int>((micros + (micros >= 0 ? 500 : -500)) / 1000);
}

} // namespace keyloft::app
