#include "morsesender.h"

#include "codetable.h"
#include "dotlength.h"
#include "keyingclock.h"
#include "sampleclock.h"
#include "sendercontrols.h"

#include <algorithm>

namespace keyloft::keying {

MorseSender::MorseSender(SenderControls &controls, KeyingClock &clock, EventPump &events)
    : m_controls(controls), m_clock(clock), m_events(events)
{}

void MorseSender::Send(char16_t ch)
{
    m_dotLength = dotLengthAtSend(m_controls.speedPosition());
    const MorseCode code = lookupMorse(ch);
    switch (code.kind) {
    case MorseCode::Kind::Elements:
        for (const char element : code.elements) {
            if (element == '.')
                Dot();
            else
                Dash();
        }
        LetterGap();
        break;
    case MorseCode::Kind::WordBreak:
        WordGap();
        LetterGap();
        break;
    case MorseCode::Kind::Silent:
        break;
    }
    m_events.processEvents();
    m_gapsEnabled = true;
}

void MorseSender::SpeedTChange()
{
    m_dotLength = dotLengthAfterSpeedChange(m_controls.speedPosition());
}

void MorseSender::Dot()
{
    element(1);
}

void MorseSender::Dash()
{
    element(3);
}

// Pitch and dot length are read afresh for each element: an event handler run
// after the previous element may have changed either.
void MorseSender::element(int toneUnits)
{
    m_clock.PlayTone(m_controls.pitchHz(), toneUnits * m_dotLength);
    m_clock.SpeakerOff();
    m_clock.Sleep(m_dotLength);
    m_silenceSinceToneMs = m_dotLength;
    m_events.processEvents();
}

void MorseSender::LetterGap()
{
    if (!m_gapsEnabled)
        return;
    const int gap = 3 * m_dotLength * m_controls.spacingFactor();
    m_clock.Sleep(gap);
    m_silenceSinceToneMs += gap;
    m_events.processEvents();
}

void MorseSender::WordGap()
{
    if (!m_gapsEnabled)
        return;
    const int gap = 2 * m_dotLength * m_controls.spacingFactor();
    m_clock.Sleep(gap);
    m_silenceSinceToneMs += gap;
    m_events.processEvents();
}

void MorseSender::speak(const SoundClip &clip)
{
    // The runs' clocks (the sound path, a file, the tests' virtual clock) keep samples
    // too; the speaker ports do not, and say nothing.
    auto *samples = dynamic_cast<SampleClock *>(&m_clock);
    if (!samples)
        return;
    SoundClip placed = clip;
    placed.lead =
        std::max<std::int64_t>(clip.lead - m_silenceSinceToneMs * samples->sampleRate() / 1000, 0);
    samples->playClip(placed);
}

} // namespace keyloft::keying
