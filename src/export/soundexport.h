#pragma once

#include "keying/bandconditions.h"
#include "keying/tonerenderer.h"
#include "practice/headcopy.h"
#include "soundformat.h"

#include <QString>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace keyloft::speech {
class SpeechRenderer;
}

namespace keyloft::exporting {

// How a text is keyed into a sound file: the three controls a Text run reads, which
// hold still for the whole export, and the file's side of it.
struct ExportOptions
{
    // The ranges of the window's speed, tone and spacing controls.
    static constexpr int kMinSpeed = 30;
    static constexpr int kMaxSpeed = 150;
    static constexpr int kMinPitch = 100;
    static constexpr int kMaxPitch = 2000;
    static constexpr int kMinSpacing = 1;
    static constexpr int kMaxSpacing = 10;

    int speedPosition = 100; // higher is faster; see keying/dotlength.h
    int pitchHz = 750;
    int spacingFactor = 1; // stretches the letter and word gaps
    // Samples per second of the file; the live sound path's rate by default.
    int sampleRate = keying::ToneRenderer::kDefaultSampleRate;
    // Where the text is sent from, as the Text run takes the caret: at or after the
    // last character, the whole text is sent.
    int from = 0;
    // The file's format; when none, the one the path's suffix names.
    std::optional<SoundFormat> format;

    // Standard timing in words per minute (see keying/standardtiming.h) in place of
    // the window's sender: then the speed position and spacing are not used.
    struct Standard
    {
        int characterWpm = 20;
        int effectiveWpm = 20; // at most characterWpm
    };
    static constexpr int kMinWpm = 5;
    static constexpr int kMaxWpm = 60;
    static constexpr int kMinEffectiveWpm = 1;
    std::optional<Standard> standard;

    // The band the text is heard through; all off by default, and then the file is
    // exactly the keyed sound.
    keying::BandConditions conditions;

    // Head copy: each word spoken after it has sounded, in a pause of its own (see
    // practice::HeadCopy). None by default, and then nothing is spoken.
    std::optional<practice::HeadCopy> headCopy;
    // The voice that speaks; with head copy and none given, the export loads flite's.
    std::shared_ptr<speech::SpeechRenderer> voice;
};

// How far an export has come, in samples of the sound.
struct ExportStep
{
    std::int64_t written = 0;
    // The sound's whole length; 0 while it is still being measured.
    std::int64_t total = 0;

    // written / total, 0..1; 0 while the length is being measured.
    double fraction() const
    {
        return total > 0 ? std::min(1.0, static_cast<double>(written) / static_cast<double>(total))
                         : 0.0;
    }
};

// Called while the text is measured (every few thousand characters, total 0), then after
// each piece of the file has been written; the last call, once all is written, has
// written == total. Returning false cancels the export.
using ExportProgress = std::function<bool(const ExportStep &step)>;

struct ExportResult
{
    enum class Outcome
    {
        Written,
        Cancelled, // nothing was written; the path holds what it held before
        Failed,    // likewise; error says why
    };

    Outcome outcome = Outcome::Failed;
    // Failed: the message for the error box, without its full stop.
    QString error;
    // Written: the length of the sound, in samples.
    std::int64_t samples = 0;

    bool ok() const { return outcome == Outcome::Written; }
};

// Why the band's conditions cannot be exported ("The fading depth must be from 1 to 40,
// not 50"), or an empty text when they can.
QString conditionsError(const keying::BandConditions &conditions);

// The length of the sound a Text run makes of text with these options, in
// milliseconds (rounded down in standard timing). Takes no time worth counting: nothing is
// rendered.
std::int64_t soundDurationMs(const QString &text, const ExportOptions &options);

// The format options or the path's suffix choose, with why there is none: a suffix
// that names no format, or a format this system cannot write at the sample rate.
struct FormatChoice
{
    std::optional<SoundFormat> format;
    QString error;
};
FormatChoice chooseFormat(const QString &path, const ExportOptions &options);

// Keys text into a sound file at path, from options.from to the end, exactly as a
// Text run would send it: the same sender, character rule and tone renderer (or, with
// options.standard, the standard sender and the same character rule). Renders
// and encodes one second of sound at a time, far faster than it plays, reporting
// progress (and taking a cancel) between pieces on the calling thread; see ExportJob
// to run it on a thread of its own. A text without a character that sounds a tone
// is refused as nothing to export. The file
// appears at path, whole, only once everything has been written; a failure or a
// cancel leaves no file behind and an earlier file at path as it was.
ExportResult exportSound(const QString &text, const QString &path, const ExportOptions &options,
                         const ExportProgress &progress = {});

} // namespace keyloft::exporting
