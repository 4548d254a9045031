#pragma once

#include "keying/virtualclock.h"

#include <QString>
#include <functional>
#include <string_view>
#include <vector>

namespace keyloft::bench {

// A control for a measurement through the sound server: the same kind of text
// rendered beforehand into a file and played with paplay through the same server,
// recorded and measured as the program's own sound is. A control that is not exact
// shows a fault of the server at that moment, not of the program.

// Silence at the start of a control's file. A new stream's first moments on the
// server fall into it rather than into the first tone: without it, PulseAudio's
// monitor now and then showed the first tone up to 2.5 ms short, or split in two.
constexpr int kControlLeadInMs = 500;

// Why a benchmark of the real window through the server cannot run here (no server,
// no display, parec or paplay missing), as a line for the user; empty when it can.
QString whyWindowBenchCannotRun();

// Keys text into samples as the sound path renders them (48 kHz mono, the lead-in
// before the first tone and 300 ms of silence after the last) and writes them as a
// WAV file at path. Returns the sender's time line of it, lead-in included, or
// nothing when the file could not be written.
std::vector<keying::KeyingEvent> renderControl(std::string_view text, int speedPosition,
                                               int pitchHz, const QString &path);

// Plays controlPath with paplay while the null sink's monitor is recorded into
// wavPath, and records on for 300 ms after paplay has ended. whilePlaying, if given,
// runs once paplay has started. Returns why it failed, or an empty string.
QString playControl(const QString &controlPath, const QString &wavPath,
                    const std::function<void()> &whilePlaying = {});

} // namespace keyloft::bench
