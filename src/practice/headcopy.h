#pragma once

#include "keying/soundclip.h"

#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>
#include <string>

namespace keyloft::speech {
class SpeechRenderer;
}

namespace keyloft::practice {

// How a group or word is spoken after it has sounded.
enum class SpokenStyle
{
    // Character by character: "K M K M K", "K 1 A B C", "slash".
    Spelled,
    // A word of the common-words list whole ("house"), anything else spelled.
    Words,
};

// Head copy: each group or word of a text spoken a moment after it has sounded, so
// that it is copied in the head and checked by ear.
struct HeadCopy
{
    static constexpr int kMinDelayMs = 100;
    static constexpr int kMaxDelayMs = 5000;

    // From the end of the word's last tone to its spoken form.
    int delayMs = 500;
    // Heard through the band's noise, fading and second station, as the Morse is;
    // otherwise clear, the band falling silent while the voice speaks.
    bool throughBand = false;
    SpokenStyle style = SpokenStyle::Spelled;
};

// What the voice says for a character: the letters and digits as themselves, the
// marks by their names; empty for one it has no word for (a blank, the join mark).
QString spokenName(QChar ch);
// The text the voice speaks for a group or word of a text, in plain ASCII; empty when
// nothing of it has a spoken form.
std::string spokenForm(QStringView word, SpokenStyle style);

// Follows a text as it is keyed, a character at a time, and gives the spoken form of
// each word once it has sounded, as a clip to be played before the break after it (or
// at the end of the text), its lead the delay from the word's last tone. The next word
// is rendered ahead, while this one sounds.
class HeadCopyVoice
{
public:
    // voice must outlive this.
    HeadCopyVoice(speech::SpeechRenderer &voice, const HeadCopy &options, int sampleRate);

    // ch is keyed next; ahead is the text from ch on, as far as it is known, to render
    // the coming word early. When ch is a break after a word that sounded, returns that
    // word's clip, to be played before ch.
    std::optional<keying::SoundClip> next(QChar ch, QStringView ahead = {});
    // The text has ended: the clip of its last word, when no break followed it.
    std::optional<keying::SoundClip> end();

private:
    std::optional<keying::SoundClip> wordClip();

    speech::SpeechRenderer &m_voice;
    const HeadCopy m_options;
    const int m_sampleRate;
    QString m_word;
};

} // namespace keyloft::practice
