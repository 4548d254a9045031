#pragma once

#include "standardtiming.h"

#include <cstdint>
#include <string_view>

namespace keyloft::keying {

class SampleClock;

// Sounds text in standard timing (see StandardTiming) on a sample clock. Every
// length is taken from one exact time line that starts with the sender: each tone and
// silence ends on the sample nearest its exact end, so no length is off by more than
// a sample and a long text never drifts.
//
// Characters are read as a Text run reads them: a to z sound as their capitals, a
// code outside the Morse table sounds nothing, a blank or line end is a word break
// (any run of them one break), and "!" runs the next character into the one after it
// with only the gap within a character between them, so that "!ar" is one sign. The
// gap before a character is kept when that character comes, so the sender never
// pauses after the last one until finish() asks for it.
class StandardSender
{
public:
    StandardSender(const StandardTiming &timing, SampleClock &clock);

    StandardSender(const StandardSender &) = delete;
    StandardSender &operator=(const StandardSender &) = delete;

    // Takes effect from the next gap.
    void setTiming(const StandardTiming &timing) { m_timing = timing; }
    const StandardTiming &timing() const { return m_timing; }
    void setPitch(int hz) { m_pitchHz = hz; }
    int pitch() const { return m_pitchHz; }

    // Sounds one character of a text, with the gap before it; returns whether it
    // sounded (false for word breaks, "!" and codes outside the table).
    bool send(char16_t code);
    // Sounds every character of text; then finish().
    void sendText(std::u16string_view text);
    // Keeps the gap that follows the last character sent (a word gap after a break,
    // else a letter gap), so that the sound ends as the text's timing says and the
    // last tone's fall rings out. Nothing when nothing is pending.
    void finish();

    // The time line so far: exact, and as the samples given to the clock.
    double elapsedSeconds() const { return m_seconds; }
    std::int64_t elapsedSamples() const { return m_samples; }
    // Where the last tone ended on the sender's time line, in samples.
    std::int64_t lastToneEnd() const { return m_lastToneEnd; }

private:
    enum class Gap
    {
        None,
        Element,
        Letter,
        Word
    };

    double gapSeconds(Gap gap) const;
    void tone(double seconds);
    void silence(double seconds);
    std::int64_t advance(double seconds);

    StandardTiming m_timing;
    SampleClock &m_clock;
    int m_pitchHz = 750;
    Gap m_pending = Gap::None;
    bool m_joinNext = false;
    double m_seconds = 0;
    std::int64_t m_samples = 0;
    std::int64_t m_lastToneEnd = 0;
};

} // namespace keyloft::keying
