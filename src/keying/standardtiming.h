#pragma once

namespace keyloft::keying {

// Standard Morse timing by the word PARIS (50 dot units a word): at a character speed
// of C words per minute a dot lasts 1.2 / C seconds, a dash three dots, the gap within
// a character one dot, between characters three and between words seven.
//
// An effective speed S below C slows the text down without slowing the characters:
// only the gaps between characters and words grow, by the formula of the ARRL's
// Morse training (J. Bloom, "A Standard for Morse Timing Using the Farnsworth
// Technique", QEX, April 1990): the delay ta = (60 C - 37.2 S) / (S C) seconds is
// shared out as 3 ta / 19 to each gap between characters and 7 ta / 19 to each gap
// between words. At S = C that is three and seven dots again.
class StandardTiming
{
public:
    static constexpr double kMinWpm = 1;
    static constexpr double kMaxWpm = 100;

    // Speeds in words per minute; each is clamped into kMinWpm..kMaxWpm, and the
    // effective speed to at most the character speed.
    StandardTiming(double characterWpm, double effectiveWpm);
    // Character and effective speed alike: plain standard timing.
    explicit StandardTiming(double wpm) : StandardTiming(wpm, wpm) {}

    double characterWpm() const { return m_characterWpm; }
    double effectiveWpm() const { return m_effectiveWpm; }

    // Lengths in seconds, exact (not rounded to milliseconds or samples).
    double dotSeconds() const { return 1.2 / m_characterWpm; }
    double dashSeconds() const { return 3 * dotSeconds(); }
    double elementGapSeconds() const { return dotSeconds(); }
    double letterGapSeconds() const;
    double wordGapSeconds() const;

private:
    // The delay ta of the formula, in seconds.
    double totalDelaySeconds() const;

    double m_characterWpm;
    double m_effectiveWpm;
};

} // namespace keyloft::keying
