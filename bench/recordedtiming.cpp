/*
 * Checks a recorded WAV against the keying events that were sent. Tones found in the samples and
 * tones derived from the events are matched in order. When the counts agree, errors are taken tone
 * by tone; otherwise only the longest gaps are compared. Failures are reported through the
 * result's note, not thrown.
 */
#include "recordedtiming.h"

#include "keyingtimeline.h"
#include "toneedges.h"
#include "wavfile.h"

#include <algorithm>
#include <optional>
#include <string>

namespace keyloft::bench {

using namespace keyloft::audio::test;

namespace {

constexpr int kRecordingRate = 48000;
constexpr double kExactWithinMs = 0.1;

} // namespace

RecordedTiming measureRecording(const QString &wavPath,
                                const std::vector<keying::KeyingEvent> &sent)
{
    RecordedTiming result;
    std::string error;
    const std::optional<WavData> wav = readWav(wavPath.toStdString(), &error);
    // The null test must come first, since the rate is read through wav; the note then tells an
    // unreadable file from a wrong rate.
    if (!wav || wav->sampleRate != kRecordingRate) {
        result.note = wav ? QStringLiteral("recorded at %1 Hz").arg(wav->sampleRate)
                          : QString::fromStdString(error);
        return result;
    }
    const std::vector<ToneSpan> found = findTones(toFloat(wav->samples));
    const std::vector<ExpectedTone> expected = expectedTones(sent);
    const TimingMatch match = matchTiming(found, expected, kRecordingRate);
    // 48 samples per millisecond; positions and match errors are in samples and are divided by
    // this.
    constexpr double perMs = kRecordingRate / 1000.0;
    // Silence from the end of a to the start of b: starts 0 and 180 with a lasting 60 give 120.
    const auto gapMs = [](const ExpectedTone &a, const ExpectedTone &b) {
        return static_cast<double>(b.startMs - a.startMs - a.durationMs);
    };
    if (match.sameCount) {
        // Writing i + 1 < size() keeps an empty list from wrapping the unsigned count.
        for (std::size_t i = 0; i + 1 < found.size(); ++i) {
            const double heardMs = (found[i + 1].start - found[i].end) / perMs;
            // Signed on purpose: a gap heard short gives a negative value and cannot raise the
            // maximum.
            result.worstStretchMs =
                std::max(result.worstStretchMs, heardMs - gapMs(expected[i], expected[i + 1]));
        }
        result.maxErrorMs = match.maxError() / perMs;
        if (result.maxErrorMs > kExactWithinMs)
            result.note = QString::fromStdString(match.worst);
    } else {
        // Tones split or lost: the longest gap heard against the longest asked for.
        double longestHeard = 0;
        for (std::size_t i = 0; i + 1 < found.size(); ++i)
            longestHeard = std::max(longestHeard, (found[i + 1].start - found[i].end) / perMs);
        double longestSent = 0;
        for (std::size_t i = 0; i + 1 < expected.size(); ++i)
            longestSent = std::max(longestSent, gapMs(expected[i], expected[i + 1]));
        // Without pairs, 430 ms heard against 420 sent counts as 10; a shorter one counts as 0.
        result.worstStretchMs = std::max(0.0, longestHeard - longestSent);
        result.note = QStringLiteral("found %1 tones, sent %2; longest gap %3 ms against %4 ms")
                          .arg(match.found)
                          .arg(match.expected)
                          .arg(longestHeard, 0, 'f', 1)
                          .arg(longestSent, 0, 'f', 1);
    }
    // sameCount is needed here because maxErrorMs is not set when the counts differ.
    result.exact = match.sameCount && result.maxErrorMs <= kExactWithinMs;
    return result;
}

} // namespace keyloft::bench
