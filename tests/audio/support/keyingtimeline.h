#pragma once

#include "keying/keyingclock.h"
#include "keying/sendercontrols.h"
#include "keying/virtualclock.h"
#include "toneedges.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace keyloft::audio::test {

// Sender controls that hold still.
struct FixedControls final : keying::SenderControls
{
    int speed = 100;
    int pitch = 750;
    int spacing = 1;

    FixedControls(int speedPosition, int pitchHz, int spacingFactor = 1)
        : speed(speedPosition), pitch(pitchHz), spacing(spacingFactor)
    {}
    int speedPosition() const override { return speed; }
    int pitchHz() const override { return pitch; }
    int spacingFactor() const override { return spacing; }
};

struct NoEvents final : keying::EventPump
{
    void processEvents() override {}
};

// Sends text as a run does: gaps enabled at the start, then Send for each character.
void sendText(std::string_view text, keying::SenderControls &controls, keying::KeyingClock &clock);

// The tones the sender asked for, on its millisecond time line.
struct ExpectedTone
{
    std::int64_t startMs = 0;
    int durationMs = 0;
};
std::vector<ExpectedTone> expectedTones(const std::vector<keying::KeyingEvent> &events);

// How found tones match the expected ones: every tone length and every gap between
// two tones, compared in samples.
struct TimingMatch
{
    bool sameCount = false;
    std::size_t found = 0;
    std::size_t expected = 0;
    double maxToneError = 0; // samples, absolute
    double maxGapError = 0;  // samples, absolute
    std::string worst;       // where the largest error lies, for failure messages

    double maxError() const { return std::max(maxToneError, maxGapError); }
};
TimingMatch matchTiming(const std::vector<ToneSpan> &found,
                        const std::vector<ExpectedTone> &expected, int sampleRate);

} // namespace keyloft::audio::test
