#pragma once

#include <QtGlobal>
#include <chrono>

class QKeyEvent;

namespace keyloft::app {

// When a key was pressed, for timing a learner's reaction.
//
// The X server and Wayland compositors stamp input events with the monotonic clock
// in milliseconds, which is the clock steady_clock reads on Linux. Taken from that
// stamp, a reaction does not count the time the event waited on a busy window thread
// or a loaded machine. A stamp that cannot be such a time (another window system, a
// synthetic event, one older than a few seconds) gives way to the moment the event is
// handled.
std::chrono::steady_clock::time_point keyPressMoment(const QKeyEvent &event);

// The rule itself: handledAt is when the event is handled, stampMs its stamp, and
// monotonicStamps whether the window system stamps events on the monotonic clock.
// Stamps wrap at 2^32 ms, as the protocols carry them.
std::chrono::steady_clock::time_point
keyPressMoment(quint64 stampMs, std::chrono::steady_clock::time_point handledAt,
               bool monotonicStamps);

// A reaction from the sound's heard end to the key's press, to the nearest
// millisecond; negative for a key pressed before the end was heard.
int reactionMs(std::chrono::steady_clock::time_point pressed,
               std::chrono::steady_clock::time_point heardEnd);

} // namespace keyloft::app
