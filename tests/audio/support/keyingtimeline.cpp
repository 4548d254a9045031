/*
 * Drives the Morse sender with a text and measures how far found tones stray from those it asked
 * for. A clock that records what sendText plays supplies the events for expectedTones; matchTiming
 * then compares that list, in milliseconds, with spans in samples.
 */
#include "keyingtimeline.h"

#include "keying/morsesender.h"

#include <cmath>

namespace keyloft::audio::test {

void sendText(std::string_view text, keying::SenderControls &controls, keying::KeyingClock &clock)
{
    NoEvents events;
    keying::MorseSender sender(controls, clock, events);
    sender.setGapsEnabled(true);
    for (const char ch : text)
        sender.Send(static_cast<unsigned char>(ch));
}

std::vector<ExpectedTone> expectedTones(const std::vector<keying::KeyingEvent> &events)
{
    std::vector<ExpectedTone> tones;
    for (const keying::KeyingEvent &event : events) {
        // Silences and tones of no length are left out, or the count would differ from the tones
        // found.
        if (event.kind == keying::KeyingEvent::Kind::Tone && event.durationMs > 0)
            tones.push_back({event.startMs, event.durationMs});
    }
    return tones;
}

TimingMatch matchTiming(const std::vector<ToneSpan> &found,
                        const std::vector<ExpectedTone> &expected, int sampleRate)
{
    TimingMatch match;
    match.found = found.size();
    match.expected = expected.size();
    match.sameCount = found.size() == expected.size();
    // The errors stay 0 here, so maxError() means something only when sameCount is true.
    if (!match.sameCount)
        return match;
    const double perMs = sampleRate / 1000.0;
    for (std::size_t i = 0; i < found.size(); ++i) {
        const double toneError = found[i].length() - expected[i].durationMs * perMs;
        if (std::abs(toneError) > match.maxToneError) {
            match.maxToneError = std::abs(toneError);
            // worst follows the larger of the two maxima; on a tie the later find takes it.
            if (match.maxToneError >= match.maxGapError)
                match.worst = "tone " + std::to_string(i) + " off by " + std::to_string(toneError) +
                              " samples";
        }
        if (i + 1 == found.size())
            break;
        // Starts at 0 and 100 ms with a 60 ms tone make a 40 ms gap, 1920 samples at 48000 Hz. A
        // delay common to all tones does not count.
        const auto gapMs = static_cast<double>(expected[i + 1].startMs - expected[i].startMs -
                                               expected[i].durationMs);
        const double gapError = (found[i + 1].start - found[i].end) - gapMs * perMs;
        if (std::abs(gapError) > match.maxGapError) {
            match.maxGapError = std::abs(gapError);
            if (match.maxGapError >= match.maxToneError)
                match.worst = "gap after tone " + std::to_string(i) + " off by " +
                              std::to_string(gapError) + " samples";
        }
    }
    return match;
}

} // namespace keyloft::audio::test
