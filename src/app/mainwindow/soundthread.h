#pragma once

#include "app/mainwindow/keyingthread.h"
#include "audio/toneoutput.h"
#include "keying/soundposition.h"

#include <memory>

namespace keyloft::app {

// The lead of the keying thread's waits: the thread does nothing but key, so it comes
// back in time with far less than the engine's lead, which also covers what holds up
// standard timing on the window thread. Measured with soundload_bench under a load of
// more busy processes than cores and under a build (see docs/performance.md).
inline constexpr int kKeyingThreadLeadMs = 60;

// Has the window's runs keyed on a thread of their own through the tone service, as
// the program does; nothing (the window keys as it is called) on the speaker ports.
// Header only: the program links the audio engine, the window library does not.
inline std::unique_ptr<KeyingThread> keyOnThread(MainWindow &window, audio::ToneOutput &tones,
                                                 keying::KeyingClock &clock)
{
    keying::SoundPosition *sound = tones.soundPosition();
    if (!sound)
        return nullptr;
    tones.setKeyingLeadMs(kKeyingThreadLeadMs);
    return std::make_unique<KeyingThread>(window, clock, *sound);
}

} // namespace keyloft::app
