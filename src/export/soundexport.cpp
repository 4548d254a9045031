#include "soundexport.h"

#include "keying/fistclock.h"
#include "keying/keyingclock.h"
#include "keying/morsesender.h"
#include "keying/sampleclock.h"
#include "keying/sendercontrols.h"
#include "keying/standardsender.h"
#include "practice/textrun.h"
#include "soundfileclock.h"
#include "soundfilewriter.h"
#include "speech/flitevoice.h"
#include "speech/speechrenderer.h"

#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace keyloft::exporting {

namespace {

// A WAV file counts its bytes in 32 bits; the rest of its header takes less than this.
constexpr std::int64_t kMaxWavBytes = 0xFFFFFFFFLL - 4096;
constexpr std::int64_t kBytesPerSample = 2;

class FixedControls final : public keying::SenderControls
{
public:
    explicit FixedControls(const ExportOptions &options) : m_options(options) {}
    int speedPosition() const override { return m_options.speedPosition; }
    int pitchHz() const override { return m_options.pitchHz; }
    int spacingFactor() const override { return m_options.spacingFactor; }

private:
    const ExportOptions &m_options;
};

// Nobody can click while an export keys: there are no events to process.
class NoEvents final : public keying::EventPump
{
public:
    void processEvents() override {}
};

// Adds up the time line, in milliseconds or in samples, and sounds nothing.
class DurationClock final : public keying::KeyingClock, public keying::SampleClock
{
public:
    explicit DurationClock(int sampleRate) : m_sampleRate(sampleRate) {}
    void PlayTone(int, int durationMs) override
    {
        m_ms += std::max(durationMs, 0);
        m_hasTone = true;
    }
    void SpeakerOff() override {}
    void Sleep(int durationMs) override { m_ms += std::max(durationMs, 0); }
    int sampleRate() const override { return m_sampleRate; }
    void playToneSamples(int, std::int64_t samples) override
    {
        keepSilenceSamples(samples);
        m_hasTone = true;
    }
    void keepSilenceSamples(std::int64_t samples) override
    {
        m_samples += std::max<std::int64_t>(samples, 0);
    }
    void playClip(const keying::SoundClip &clip) override { keepSilenceSamples(clip.length()); }
    // The whole time line in samples: the milliseconds rounded as the renderer does.
    std::int64_t samples() const { return m_samples + (m_ms * m_sampleRate + 500) / 1000; }
    // The whole time line in milliseconds, the samples' part rounded down.
    std::int64_t ms() const { return m_ms + m_samples * 1000 / m_sampleRate; }
    // False for a text of blanks and characters the code table does not know.
    bool hasTone() const { return m_hasTone; }

private:
    int m_sampleRate;
    std::int64_t m_ms = 0;
    std::int64_t m_samples = 0;
    bool m_hasTone = false;
};

// Characters measured between two looks at a cancel: a few milliseconds' work.
constexpr int kMeasureStride = 4096;

template <typename Clock, typename AfterCharacter>
void sendText(const QString &text, const ExportOptions &options, Clock &clock,
              AfterCharacter afterCharacter);

// The same through a hand's fist, with the random lengths drawn from the same seed
// each time, so that the measured length is the written one.
template <typename Clock, typename AfterCharacter>
void sendTextByHand(const QString &text, const ExportOptions &options, Clock &clock,
                    AfterCharacter afterCharacter)
{
    keying::FistClock hand(&clock, &clock);
    hand.setFist(options.conditions.fist, options.conditions.seed);
    ExportOptions steady = options;
    steady.conditions.fist.reset();
    sendText(text, steady, hand, afterCharacter);
}

// Keys text on clock as a Text run does, from its start position to the end, with
// the gaps enabled as a run's start leaves them; in standard timing when the options
// ask for it, and through the fist the conditions name. afterCharacter may stop it by
// returning false.
template <typename Clock, typename AfterCharacter>
void sendText(const QString &text, const ExportOptions &options, Clock &clock,
              AfterCharacter afterCharacter)
{
    if (options.conditions.fist) {
        sendTextByHand(text, options, clock, afterCharacter);
        return;
    }
    const auto length = static_cast<int>(text.size());
    std::optional<practice::HeadCopyVoice> voice;
    if (options.headCopy && options.voice)
        voice.emplace(*options.voice, *options.headCopy, clock.sampleRate());
    if (options.standard) {
        keying::StandardSender sender(
            {double(options.standard->characterWpm), double(options.standard->effectiveWpm)},
            clock);
        sender.setPitch(options.pitchHz);
        // As a lesson speaks it: after the word's last tone, before the gap still to come.
        for (int pos = practice::textRunStart(options.from, length); pos < length; ++pos) {
            if (voice) {
                if (auto clip = voice->next(text.at(pos), QStringView(text).sliced(pos)))
                    clock.playClip(*clip);
            }
            sender.send(text.at(pos).unicode());
            if (!afterCharacter())
                return;
        }
        if (voice) {
            if (auto clip = voice->end())
                clock.playClip(*clip);
        }
        sender.finish();
        return;
    }
    FixedControls controls(options);
    NoEvents events;
    keying::MorseSender sender(controls, clock, events);
    sender.setGapsEnabled(true);
    // As the Text run speaks it (see practice::TextRun::setHeadCopy).
    for (int pos = practice::textRunStart(options.from, length); pos < length; ++pos) {
        if (voice) {
            if (auto clip = voice->next(text.at(pos), QStringView(text).sliced(pos)))
                sender.speak(*clip);
        }
        practice::sendTextCharacter(sender, text.at(pos));
        if (!afterCharacter())
            return;
    }
    if (voice) {
        if (auto clip = voice->end())
            sender.speak(*clip);
    }
}

// Whole and fractional settings alike (int or double).
template <typename Number>
QString rangeError(const char *what, Number value, Number min, Number max)
{
    if (value >= min && value <= max)
        return {};
    return QStringLiteral("The %1 must be from %2 to %3, not %4")
        .arg(QLatin1StringView(what))
        .arg(min)
        .arg(max)
        .arg(value);
}

QString optionsError(const ExportOptions &options)
{
    using O = ExportOptions;
    if (QString error = conditionsError(options.conditions); !error.isEmpty())
        return error;
    if (options.standard) {
        const int wpm = options.standard->characterWpm;
        for (const QString &error :
             {rangeError("character speed", wpm, O::kMinWpm, O::kMaxWpm),
              rangeError("effective speed", options.standard->effectiveWpm, O::kMinEffectiveWpm,
                         std::max(wpm, O::kMinEffectiveWpm))}) {
            if (!error.isEmpty())
                return error;
        }
    }
    if (options.headCopy) {
        if (QString error =
                rangeError("delay before the spoken word", options.headCopy->delayMs,
                           practice::HeadCopy::kMinDelayMs, practice::HeadCopy::kMaxDelayMs);
            !error.isEmpty())
            return error;
    }
    for (const QString &error :
         {rangeError("speed", options.speedPosition, O::kMinSpeed, O::kMaxSpeed),
          rangeError("tone", options.pitchHz, O::kMinPitch, O::kMaxPitch),
          rangeError("spacing", options.spacingFactor, O::kMinSpacing, O::kMaxSpacing),
          rangeError("sample rate", options.sampleRate, kMinSampleRate, kMaxSampleRate)}) {
        if (!error.isEmpty())
            return error;
    }
    return {};
}

ExportResult failure(const QString &error)
{
    return {ExportResult::Outcome::Failed, error, 0};
}

// The options with a voice for head copy: flite's when none was given.
ExportOptions withVoice(const ExportOptions &options)
{
    ExportOptions voiced = options;
    if (voiced.headCopy && !voiced.voice) {
        voiced.voice =
            std::make_shared<speech::SpeechRenderer>(std::make_unique<speech::FliteVoice>());
    }
    return voiced;
}

// The time line of the sound at the options' rate.
DurationClock soundDuration(const QString &text, const ExportOptions &options)
{
    DurationClock clock(std::max(options.sampleRate, 1));
    sendText(text, options, clock, [] { return true; });
    return clock;
}

} // namespace

QString conditionsError(const keying::BandConditions &conditions)
{
    using C = keying::BandConditions;
    QStringList errors;
    if (const auto &noise = conditions.noise) {
        errors << rangeError("signal-to-noise ratio", noise->snrDb, C::Noise::kMinSnrDb,
                             C::Noise::kMaxSnrDb)
               << rangeError("bandwidth", noise->bandwidthHz, C::Noise::kMinBandwidthHz,
                             C::Noise::kMaxBandwidthHz);
    }
    if (const auto &fading = conditions.fading) {
        errors << rangeError("fading depth", fading->depthDb, C::Fading::kMinDepthDb,
                             C::Fading::kMaxDepthDb)
               << rangeError("fading period", fading->periodSeconds, C::Fading::kMinPeriodSeconds,
                             C::Fading::kMaxPeriodSeconds);
    }
    if (const auto &station = conditions.interference) {
        errors << rangeError("second station's offset", std::abs(station->offsetHz),
                             C::Interference::kMinOffsetHz, C::Interference::kMaxOffsetHz)
               << rangeError("second station's speed", station->wpm, C::Interference::kMinWpm,
                             C::Interference::kMaxWpm)
               << rangeError("second station's level", station->levelDb,
                             C::Interference::kMinLevelDb, C::Interference::kMaxLevelDb);
    }
    if (const auto &fist = conditions.fist) {
        errors << rangeError("fist's jitter", fist->jitterPercent, 0.0, C::Fist::kMaxJitterPercent)
               << rangeError("dash-to-dot ratio", fist->dashDotRatio, C::Fist::kMinDashDotRatio,
                             C::Fist::kMaxDashDotRatio);
    }
    for (const QString &error : errors) {
        if (!error.isEmpty())
            return error;
    }
    return {};
}

std::int64_t soundDurationMs(const QString &text, const ExportOptions &options)
{
    return soundDuration(text, withVoice(options)).ms();
}

FormatChoice chooseFormat(const QString &path, const ExportOptions &options)
{
    const std::optional<SoundFormat> format = options.format ? options.format : formatForPath(path);
    if (!format) {
        return {std::nullopt,
                QStringLiteral("The file name \"%1\" names no sound format: give it the suffix "
                               ".wav, .flac, .ogg or .mp3")
                    .arg(QFileInfo(path).fileName())};
    }
    if (!formatTakesSampleRate(*format, options.sampleRate)) {
        return {std::nullopt, QStringLiteral("%1 files cannot hold sound at %2 Hz")
                                  .arg(formatName(*format))
                                  .arg(options.sampleRate)};
    }
    if (!canWrite(*format, options.sampleRate)) {
        return {std::nullopt,
                QStringLiteral("This system's sound file library cannot write %1 files")
                    .arg(formatName(*format))};
    }
    return {format, {}};
}

ExportResult exportSound(const QString &text, const QString &path, const ExportOptions &asked,
                         const ExportProgress &progress)
{
    if (const QString error = optionsError(asked); !error.isEmpty())
        return failure(error);
    const ExportOptions options = withVoice(asked);
    if (options.headCopy && !options.voice->isAvailable())
        return failure(QString::fromStdString(options.voice->problem()));
    const FormatChoice choice = chooseFormat(path, options);
    if (!choice.format)
        return failure(choice.error);

    // The renderer rounds the time line's milliseconds to samples as a whole, so the
    // file's length is known before a sample is rendered.
    DurationClock measure(std::max(options.sampleRate, 1));
    int measured = 0;
    bool cancelled = false;
    sendText(text, options, measure, [&] {
        if (++measured % kMeasureStride != 0 || !progress)
            return true;
        cancelled = !progress(ExportStep{});
        return !cancelled;
    });
    if (cancelled)
        return {ExportResult::Outcome::Cancelled, {}, 0};
    const std::int64_t totalSamples = measure.samples();
    const std::int64_t durationMs = measure.ms();
    if (totalSamples == 0 || !measure.hasTone())
        return failure(QStringLiteral("There is nothing to export: the text sounds nothing"));
    if (*choice.format == SoundFormat::Wav && totalSamples * kBytesPerSample > kMaxWavBytes) {
        const double hoursPerFile =
            static_cast<double>(kMaxWavBytes) / kBytesPerSample / options.sampleRate / 3600.0;
        return failure(QStringLiteral("The sound lasts %1 hours, and a WAV file at %2 Hz holds "
                                      "at most %3 hours: choose FLAC, Ogg Vorbis or MP3")
                           .arg(static_cast<double>(durationMs) / 3'600'000.0, 0, 'f', 1)
                           .arg(options.sampleRate)
                           .arg(hoursPerFile, 0, 'f', 1));
    }

    SoundFileWriter writer(path, *choice.format, options.sampleRate);
    if (!writer.open())
        return failure(writer.error());
    SoundFileClock clock(writer);
    clock.setConditions(options.conditions);
    // One second of sound at a time: a piece takes milliseconds to encode, so a
    // cancel takes effect at once, and an hour's progress moves in fine steps.
    const std::int64_t piece = options.sampleRate;
    bool failed = false;
    const auto writePieces = [&](std::int64_t atLeast) {
        while (clock.queuedSamples() >= atLeast) {
            if (!clock.writeQueued(piece)) {
                failed = true;
                return false;
            }
            if (progress && !progress({clock.writtenSamples(), totalSamples})) {
                cancelled = true;
                return false;
            }
        }
        return true;
    };
    sendText(text, options, clock, [&] { return writePieces(piece); });
    if (!failed && !cancelled)
        writePieces(1);
    if (failed)
        return failure(writer.error());
    if (cancelled) {
        writer.discard();
        return {ExportResult::Outcome::Cancelled, {}, 0};
    }
    if (!writer.commit())
        return failure(writer.error());
    return {ExportResult::Outcome::Written, {}, clock.writtenSamples()};
}

} // namespace keyloft::exporting
