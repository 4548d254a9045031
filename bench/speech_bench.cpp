// A lesson of the course with head copy on, in the real course window through the sound
// server, recorded from the null sink's monitor: lesson 1 for one minute at 20/10 wpm,
// drawn from a seed, each group spoken half a second after its last tone. Prints how
// far the recording is from keyloft-export --speak of the same text, sample by sample;
// where each spoken group lies in the recording against where it was planned (the best
// match of its samples within 5 ms either side); every tone and gap of the Morse, the
// speech cut out, against the plan; and the processor time of the whole program while
// the lesson sounds, with head copy on and then, the same text again, off.
//
// Run it under scripts/with-pulse.sh or scripts/with-pipewire.sh, with a display (or
// QT_QPA_PLATFORM=offscreen):   speech_bench [--seed N]
#include "app/course/coursewindow.h"
#include "app/practiceparts/practicesettings.h"
#include "app/practiceparts/voicebox.h"
#include "app/sound/qtguithreadlink.h"
#include "audio/audioengine.h"
#include "audio/toneoutput.h"
#include "benchoptions.h"
#include "keying/virtualclock.h"
#include "monitorrecording.h"
#include "practice/courselesson.h"
#include "practice/headcopy.h"
#include "practice/lessonplayer.h"
#include "practice/material/seededrandom.h"
#include "speech/speechrenderer.h"
#include "toneedges.h"
#include "wavfile.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <sys/resource.h>

using namespace keyloft;
using namespace keyloft::audio::test;

namespace {

constexpr int kRate = 48000;
constexpr int kPitch = 750;
constexpr int kDelayMs = 500;
// How far either side of its place a spoken group is looked for.
constexpr int kSearchSamples = kRate * 5 / 1000;
// Around a spoken group, what is cut out before the tones are found.
constexpr int kSpeechMarginSamples = kRate * 20 / 1000;

double processorSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval &t) {
        return double(t.tv_sec) + double(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

struct Played
{
    double processorSeconds = 0;
    double soundSeconds = 0;
};

// Starts the lesson (drawn afresh from the seed) and lets the event loop run until it
// has sounded; the copy, empty, is checked then.
Played playLesson(app::CourseWindow &course, std::uint32_t seed)
{
    course.setRandomSource(std::make_unique<practice::SeededRandom>(seed));
    const double before = processorSeconds();
    course.start();
    if (!QTest::qWaitFor([&course] { return !course.isPlaying(); }, 10 * 60 * 1000))
        std::fputs("the lesson did not end\n", stderr);
    Played played;
    played.processorSeconds = processorSeconds() - before;
    course.stop();
    return played;
}

// The lesson as the course keys it, on a virtual clock: where each tone and each
// spoken group lies, from the first tone on.
std::vector<keying::SampleSegment> plannedSegments(const practice::CourseLesson &lesson,
                                                   const QString &text,
                                                   speech::SpeechRenderer &voice)
{
    keying::VirtualClock clock;
    app::QtGuiThreadLink link;
    practice::LessonPlayer player(clock, link);
    player.setVoice(&voice);
    practice::HeadCopy headCopy;
    headCopy.delayMs = kDelayMs;
    bool ended = false;
    player.play(
        lesson, text, [&](const auto &) { ended = true; }, headCopy);
    if (!QTest::qWaitFor([&] { return ended; }, 60000))
        std::fputs("the plan was not keyed\n", stderr);
    return clock.segments();
}

std::ptrdiff_t firstSound(const std::vector<std::int16_t> &samples)
{
    return std::find_if(samples.begin(), samples.end(), [](std::int16_t s) { return s != 0; }) -
           samples.begin();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    const QStringList args = QApplication::arguments();
    const auto seed = static_cast<std::uint32_t>(intOption(args, QStringLiteral("--seed"), 7));
    if (qEnvironmentVariableIsEmpty("PULSE_SERVER")) {
        std::fprintf(stderr, "run under scripts/with-pulse.sh or scripts/with-pipewire.sh\n");
        return 2;
    }
    const std::shared_ptr<speech::SpeechRenderer> voice = app::programVoice();
    if (!voice->isAvailable()) {
        std::fprintf(stderr, "%s\n", voice->problem().c_str());
        return 2;
    }
    QTemporaryDir dir;
    const QString settingsPath = dir.filePath(QStringLiteral("practice.ini"));
    {
        QSettings settings(settingsPath, QSettings::IniFormat);
        settings.setValue(QStringLiteral("Course/Lesson"), 1);
        settings.setValue(QStringLiteral("Course/Minutes"), 1);
        settings.setValue(QStringLiteral("Course/CharacterWpm"), 20);
        settings.setValue(QStringLiteral("Course/EffectiveWpm"), 10);
        settings.setValue(QStringLiteral("Voice/CourseHeadCopy"), true);
        settings.setValue(QStringLiteral("Voice/DelayMs"), kDelayMs);
    }

    audio::ToneOutput tones(audio::ToneOutput::Path::ToneService);
    if (!tones.isSounding()) {
        std::fprintf(stderr, "no sound server\n");
        return 1;
    }
    app::CourseWindow course(settingsPath, kPitch, tones.sampleClock());
    course.show();
    if (!QTest::qWaitForWindowExposed(&course))
        std::fprintf(stderr, "the course window was not shown\n");

    const QString recordedPath = dir.filePath(QStringLiteral("lesson.wav"));
    Played spoken;
    {
        MonitorRecording recording(recordedPath);
        if (!recording.start()) {
            std::fprintf(stderr, "the recording did not start\n");
            return 1;
        }
        spoken = playLesson(course, seed);
        tones.engine().waitUntilHeard(std::chrono::seconds(5));
        QTest::qWait(300);
        recording.stop();
    }
    const QString text = course.lessonText();
    const practice::CourseLesson lesson = course.lesson();

    // The same text written by the command, with its spoken groups.
    const QString textPath = dir.filePath(QStringLiteral("lesson.txt"));
    const QString exportedPath = dir.filePath(QStringLiteral("export.wav"));
    {
        QFile file(textPath);
        if (!file.open(QIODevice::WriteOnly) || file.write(text.toLatin1()) != text.size())
            return 1;
    }
    if (QProcess::execute(QStringLiteral(KEYLOFT_EXPORT_TOOL),
                          {textPath, exportedPath, QStringLiteral("--wpm"), QStringLiteral("20"),
                           QStringLiteral("--effective"), QStringLiteral("10"),
                           QStringLiteral("--tone"), QString::number(kPitch),
                           QStringLiteral("--speak"), QStringLiteral("--speak-after"),
                           QString::number(kDelayMs)}) != 0) {
        std::fprintf(stderr, "keyloft-export failed\n");
        return 1;
    }
    const std::optional<WavData> recorded = readWav(recordedPath.toStdString());
    const std::optional<WavData> exported = readWav(exportedPath.toStdString());
    if (!recorded || !exported || recorded->sampleRate != kRate)
        return 1;

    // The recording against the file, from the first sound of each.
    const std::ptrdiff_t heard = firstSound(recorded->samples);
    const std::ptrdiff_t written = firstSound(exported->samples);
    const std::ptrdiff_t length =
        std::min(std::ssize(exported->samples) - written, std::ssize(recorded->samples) - heard);
    int largest = 0;
    for (std::ptrdiff_t i = 0; i < length; ++i)
        largest = std::max(largest, std::abs(recorded->samples[std::size_t(heard + i)] -
                                             exported->samples[std::size_t(written + i)]));
    const bool whole = length == std::ssize(exported->samples) - written;
    spoken.soundSeconds = double(std::ssize(exported->samples)) / kRate;
    std::printf("lesson 1, seed %u: %lld characters in %lld groups, each spoken %d ms after it\n",
                seed, static_cast<long long>(text.size() - text.count(u' ')),
                static_cast<long long>(text.split(u' ', Qt::SkipEmptyParts).size()), kDelayMs);
    std::printf("recording against keyloft-export --speak: largest difference %d of 32767 over "
                "%.1f s%s; dropouts %d\n",
                largest, double(length) / kRate, whole ? "" : " (THE RECORDING ENDS EARLY)",
                tones.engine().underruns() + tones.engine().lateWakeUps());

    // Where each spoken group was planned, and where its samples lie in the recording.
    // The plan's time line starts with the first tone, as the recording's sound does
    // (the tone's first sample is 0, its second the first sound, in both).
    const std::vector<keying::SampleSegment> plan = plannedSegments(lesson, text, *voice);
    const std::ptrdiff_t offset = heard - written;
    std::vector<float> morse = toFloat(recorded->samples);
    double worstPlacementMs = 0;
    int groups = 0;
    const QStringList groupTexts = text.split(u' ', Qt::SkipEmptyParts);
    for (const keying::SampleSegment &segment : plan) {
        if (!segment.clip)
            continue;
        const auto clip = voice->render(
            practice::spokenForm(groupTexts.value(groups), practice::SpokenStyle::Spelled), kRate);
        ++groups;
        const std::ptrdiff_t at = offset + segment.start;
        double best = -1;
        std::ptrdiff_t bestLag = 0;
        for (std::ptrdiff_t lag = -kSearchSamples; lag <= kSearchSamples; ++lag) {
            double sum = 0;
            for (std::size_t k = 0; k < clip->size(); ++k) {
                const std::ptrdiff_t i = at + lag + std::ptrdiff_t(k);
                if (i >= 0 && i < std::ssize(morse))
                    sum += double(morse[std::size_t(i)]) * (*clip)[k];
            }
            if (sum > best) {
                best = sum;
                bestLag = lag;
            }
        }
        worstPlacementMs = std::max(worstPlacementMs, std::abs(double(bestLag)) * 1000.0 / kRate);
        // Cut out, so that only the Morse is left for the tones to be found in.
        const std::ptrdiff_t from = std::max<std::ptrdiff_t>(at - kSpeechMarginSamples, 0);
        const std::ptrdiff_t to =
            std::min<std::ptrdiff_t>(at + segment.length + kSpeechMarginSamples, std::ssize(morse));
        std::fill(morse.begin() + from, morse.begin() + to, 0.0f);
    }
    std::printf("speech placement error: max %.3f ms over %d spoken groups\n", worstPlacementMs,
                groups);

    // Every tone's start and end against the plan's, both counted from the first tone.
    std::vector<keying::SampleSegment> planned;
    std::copy_if(plan.begin(), plan.end(), std::back_inserter(planned),
                 [](const keying::SampleSegment &s) { return s.tone; });
    const std::vector<ToneSpan> found = findTones(morse);
    double worstMorseMs = 0;
    if (found.size() != planned.size() || planned.empty()) {
        std::printf("morse timing with speech: found %zu tones, planned %zu\n", found.size(),
                    planned.size());
        worstMorseMs = 1e9;
    } else {
        for (std::size_t i = 0; i < found.size(); ++i) {
            const double start =
                (found[i].start - found[0].start) - double(planned[i].start - planned[0].start);
            const double end = (found[i].end - found[0].start) -
                               double(planned[i].start + planned[i].length - planned[0].start);
            worstMorseMs = std::max(
                {worstMorseMs, std::abs(start) * 1000.0 / kRate, std::abs(end) * 1000.0 / kRate});
        }
        std::printf("morse timing with speech max error: %.4f ms over %zu tones\n", worstMorseMs,
                    found.size());
    }

    // The same text without the voice, for the processor time against it.
    {
        QSettings settings(settingsPath, QSettings::IniFormat);
        settings.setValue(QStringLiteral("Voice/CourseHeadCopy"), false);
    }
    course.hide();
    course.show();
    Played silent = playLesson(course, seed);
    // The file less each spoken group and the delay before it.
    std::int64_t speech = 0;
    for (const keying::SampleSegment &segment : plan)
        speech += segment.clip ? segment.length + std::int64_t{kRate} * kDelayMs / 1000 : 0;
    silent.soundSeconds = double(std::ssize(exported->samples) - speech) / kRate;
    std::printf("processor time of sending: speech on %.0f ms for %.1f s of sound (%.1f ms/s), "
                "off %.0f ms for %.1f s (%.1f ms/s)\n",
                spoken.processorSeconds * 1000, spoken.soundSeconds,
                spoken.processorSeconds * 1000 / spoken.soundSeconds,
                silent.processorSeconds * 1000, silent.soundSeconds,
                silent.processorSeconds * 1000 / silent.soundSeconds);
    const bool ok = whole && largest <= 1 && worstPlacementMs <= 1.0 && worstMorseMs <= 0.1 &&
                    course.lessonText() == text;
    return ok ? 0 : 1;
}
