#pragma once

#include "soundclip.h"

#include <chrono>
#include <cstdint>
#include <optional>

namespace keyloft::keying {

// A keying time base counted in samples rather than milliseconds, for timing whose
// lengths are not whole milliseconds (see StandardSender). Sounds tones and keeps
// silences like KeyingClock: the real clocks return once the time has passed (or is
// safely queued), a virtual clock records and returns at once.
class SampleClock
{
public:
    virtual ~SampleClock() = default;

    // Samples per second of the time line.
    virtual int sampleRate() const = 0;
    // Sounds freqHz for `samples` samples (<= 0: nothing). A pitch the path cannot
    // sound keeps its time in silence.
    virtual void playToneSamples(int freqHz, std::int64_t samples) = 0;
    // Keeps silence for `samples` samples (<= 0: nothing).
    virtual void keepSilenceSamples(std::int64_t samples) = 0;
    // Sounds the clip after its lead, taking clip.length() samples; a clock that cannot
    // sound it keeps its time in silence.
    virtual void playClip(const SoundClip &clip) { keepSilenceSamples(clip.length()); }
    // When the end of the last tone sounded here is heard (or was), by the sound's
    // own playback time, for a reaction timed from there; none on a clock that only
    // records.
    virtual std::optional<std::chrono::steady_clock::time_point> lastToneHeardAt() const
    {
        return std::nullopt;
    }
    // True when each call returns only as the time passes (a sound path), so that it
    // is best keyed on a thread that nothing else holds up; false for a clock that
    // records and returns at once.
    virtual bool keysInRealTime() const { return false; }
};

} // namespace keyloft::keying
