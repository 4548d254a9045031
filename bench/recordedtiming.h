#pragma once

#include "keying/virtualclock.h"

#include <QString>
#include <vector>

namespace keyloft::bench {

// A recording of the null sink's monitor measured against the tones and silences the
// sender asked for (48 kHz).
struct RecordedTiming
{
    // The same tones, each tone and gap within 0.1 ms of what was asked for.
    bool exact = false;
    double worstStretchMs = 0; // the longest a gap grew
    double maxErrorMs = 0;     // any tone or gap, either way
    QString note;              // what went wrong, when something did
};

RecordedTiming measureRecording(const QString &wavPath,
                                const std::vector<keying::KeyingEvent> &sent);

} // namespace keyloft::bench
