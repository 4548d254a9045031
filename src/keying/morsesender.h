#pragma once

#include "charactersender.h"
#include "soundclip.h"

#include <cstdint>

namespace keyloft::keying {

class EventPump;
class KeyingClock;
class SenderControls;

// Turns one character into its timed tones and silences. Owns the dot length and
// the gap flag; does not look at the stop request, so a character once begun is
// always sounded to its end. Keys as it is called: Send returns once the character
// is keyed.
class MorseSender final : public CharacterSender
{
public:
    MorseSender(SenderControls &controls, KeyingClock &clock, EventPump &events);

    MorseSender(const MorseSender &) = delete;
    MorseSender &operator=(const MorseSender &) = delete;

    // Sounds the character with its gaps, then processes events once and sets
    // GapsEnabled. Codes outside the Morse table sound nothing and pause not at all.
    void Send(char16_t ch) override;

    // The speed control changed: the rest of the current character takes the dot
    // length after a speed change (see dotlength.h).
    void SpeedTChange() override;

    // One dot unit in milliseconds, set at every Send and speed change (see
    // dotlength.h); 0 until either happens.
    std::int32_t DotLength() const override { return m_dotLength; }

    // While false, the next character's letter gap (and word gap) is skipped.
    bool GapsEnabled() const override { return m_gapsEnabled; }
    void setGapsEnabled(bool enabled) override { m_gapsEnabled = enabled; }

    // Sounds clip (a word spoken after it has sounded) in a pause of its own, when the
    // clock can sound clips (a SampleClock at the clip's rate); its lead counts from
    // the last tone, and the gaps kept since count towards it. Nothing otherwise.
    void speak(const SoundClip &clip);

private:
    void Dot();
    void Dash();
    void LetterGap();
    void WordGap();
    void element(int toneUnits);

    SenderControls &m_controls;
    KeyingClock &m_clock;
    EventPump &m_events;
    std::int32_t m_dotLength = 0;
    bool m_gapsEnabled = false;
    // Kept since the last tone ended.
    std::int64_t m_silenceSinceToneMs = 0;
};

} // namespace keyloft::keying
