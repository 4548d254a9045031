#pragma once

namespace keyloft::keying {

// The time base of keying: sounds tones and keeps silences. The real clocks make
// sound and block for the time given; a virtual clock records and returns at once.
// Who calls it: through the sound server, the keying thread that keys the window's
// runs (ThreadedKeyer), while Stop and Close call SpeakerOff from the GUI thread; on
// the speaker ports and a virtual clock, the GUI thread alone (DirectKeyer); for a
// sound file, the thread that exports.
class KeyingClock
{
public:
    virtual ~KeyingClock() = default;

    // Sounds freqHz (hertz, any int) for durationMs milliseconds and returns when
    // that time has passed. A pitch the path cannot sound keeps its time in silence.
    virtual void PlayTone(int freqHz, int durationMs) = 0;
    // Makes sure the speaker is silent. Called after every tone and by Stop/Close.
    virtual void SpeakerOff() = 0;
    // Keeps silence for durationMs milliseconds (<= 0: returns at once).
    virtual void Sleep(int durationMs) = 0;
};

// Dispatches the pending user input and window events of the program. The real
// pump is the Qt event loop; tests wrap it to record where events were processed.
class EventPump
{
public:
    virtual ~EventPump() = default;
    virtual void processEvents() = 0;
};

} // namespace keyloft::keying
