#include "standardsender.h"

#include "codetable.h"
#include "sampleclock.h"

#include <cmath>

namespace keyloft::keying {

StandardSender::StandardSender(const StandardTiming &timing, SampleClock &clock)
    : m_timing(timing), m_clock(clock)
{}

bool StandardSender::send(char16_t code)
{
    if (code >= u'a' && code <= u'z')
        code = static_cast<char16_t>(code - u'a' + u'A');
    if (code == u'!') {
        m_joinNext = true;
        return false;
    }
    const MorseCode morse = lookupMorse(code);
    if (morse.kind == MorseCode::Kind::WordBreak) {
        if (m_pending != Gap::None)
            m_pending = Gap::Word;
        return false;
    }
    if (morse.kind != MorseCode::Kind::Elements)
        return false;
    if (m_pending != Gap::None)
        silence(gapSeconds(m_pending));
    bool first = true;
    for (const char element : morse.elements) {
        if (!first)
            silence(m_timing.elementGapSeconds());
        first = false;
        tone(element == '.' ? m_timing.dotSeconds() : m_timing.dashSeconds());
    }
    m_pending = m_joinNext ? Gap::Element : Gap::Letter;
    m_joinNext = false;
    return true;
}

void StandardSender::sendText(std::u16string_view text)
{
    for (const char16_t code : text)
        send(code);
    finish();
}

void StandardSender::finish()
{
    if (m_pending != Gap::None)
        silence(gapSeconds(m_pending));
    m_pending = Gap::None;
    m_joinNext = false;
}

double StandardSender::gapSeconds(Gap gap) const
{
    switch (gap) {
    case Gap::Element:
        return m_timing.elementGapSeconds();
    case Gap::Letter:
        return m_timing.letterGapSeconds();
    case Gap::Word:
        return m_timing.wordGapSeconds();
    case Gap::None:
        break;
    }
    return 0;
}

void StandardSender::tone(double seconds)
{
    m_clock.playToneSamples(m_pitchHz, advance(seconds));
    m_lastToneEnd = m_samples;
}

void StandardSender::silence(double seconds)
{
    m_clock.keepSilenceSamples(advance(seconds));
}

// Moves the exact time line on and returns the samples up to its nearest sample.
std::int64_t StandardSender::advance(double seconds)
{
    m_seconds += seconds;
    const std::int64_t end = std::llround(m_seconds * m_clock.sampleRate());
    const std::int64_t length = end - m_samples;
    m_samples = end;
    return length;
}

} // namespace keyloft::keying
