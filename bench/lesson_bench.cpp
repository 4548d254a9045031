// A whole lesson of the course in the real course window, through the sound server,
// recorded from the null sink's monitor: lesson 1 (K and M, one minute at 20/10 wpm),
// copied right while it sounds. Prints what it sent, how the copy was judged, and how
// far the recording is from Export Sound's file of the same text in the same timing,
// sample by sample (the file's timing is measured by standardtiming_bench).
//
// With --hold-ms N, the window thread is held for N ms every 5 s while the lesson
// sounds, as a window that takes long over some work would hold it: the sound must not
// change.
//
// With --verdicts, three learners take lesson 1 in turn instead, and the bench prints
// how each was judged: one who copies right, one who types every character sent and a
// guess after each, and one who copies the first 12 characters right and stops the
// lesson with Escape after 20 s (some 16 have sounded by then). Only the first may
// pass.
//
// Run it under scripts/with-pulse.sh or scripts/with-pipewire.sh, with a display (or
// QT_QPA_PLATFORM=offscreen):   lesson_bench [--hold-ms N | --verdicts]
#include "app/course/coursewindow.h"
#include "audio/audioengine.h"
#include "audio/toneoutput.h"
#include "benchoptions.h"
#include "export/soundexport.h"
#include "monitorrecording.h"
#include "practice/courselesson.h"
#include "shell/historyrecord.h"
#include "wavfile.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <thread>

using namespace keyloft;
using namespace keyloft::audio::test;

namespace {

QPlainTextEdit *copyBox(app::CourseWindow &course)
{
    return course.findChild<QPlainTextEdit *>(QStringLiteral("copyEdit"));
}

QString status(app::CourseWindow &course)
{
    return course.findChild<QLabel *>(QStringLiteral("statusLabel"))->text();
}

// Starts the lesson and lets the event loop run until it has sounded.
void playLesson(app::CourseWindow &course)
{
    course.start();
    if (!QTest::qWaitFor([&course] { return !course.isPlaying(); }, 10 * 60 * 1000))
        std::fputs("the lesson did not end\n", stderr);
}

// Lesson 1 three times, each copied by another learner; prints each verdict. True when
// only the learner who copied right and heard the lesson through passed.
bool judgeThreeLearners(app::CourseWindow &course)
{
    struct Learner
    {
        const char *name;
        bool guesses;
        bool stops;
        bool mayPass;
    };
    bool asExpected = true;
    for (const Learner &learner :
         {Learner{"copies right", false, false, true},
          Learner{"types a guess after every character", true, false, false},
          Learner{"copies 12 characters right, stops after 20 s", false, true, false}}) {
        course.findChild<QSpinBox *>(QStringLiteral("lessonSpin"))->setValue(1);
        QTimer::singleShot(0, &course, [&course, learner] {
            QString copy;
            int characters = 0;
            for (const QChar ch : course.lessonText().toLower()) {
                if (learner.stops && ch != u' ' && ++characters > 12)
                    break;
                copy += ch;
                if (learner.guesses && ch != u' ')
                    copy += ch == u'k' ? u'm' : u'k';
            }
            QTest::keyClicks(copyBox(course), copy);
        });
        if (learner.stops) {
            QTimer::singleShot(20000, &course,
                               [&course] { QTest::keyClick(copyBox(course), Qt::Key_Escape); });
        }
        playLesson(course);
        if (course.isAwaitingCopy())
            QTest::keyClick(copyBox(course), Qt::Key_Return);
        const bool passed = course.lesson().lesson > 1;
        std::printf("learner who %s: %s\n  %s\n", learner.name, passed ? "PASSED" : "not passed",
                    qPrintable(status(course)));
        asExpected = asExpected && passed == learner.mayPass;
    }
    std::printf("verdicts as they should be: %s\n", asExpected ? "yes" : "NO");
    return asExpected;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    const QStringList args = QApplication::arguments();
    const int holdMs = intOption(args, QStringLiteral("--hold-ms"), 0);
    QTemporaryDir dir;
    const QString settingsPath = dir.filePath(QStringLiteral("practice.ini"));
    {
        QSettings settings(settingsPath, QSettings::IniFormat);
        settings.setValue(QStringLiteral("Course/Lesson"), 1);
        settings.setValue(QStringLiteral("Course/Minutes"), 1);
        settings.setValue(QStringLiteral("Course/CharacterWpm"), 20);
        settings.setValue(QStringLiteral("Course/EffectiveWpm"), 10);
    }
    constexpr int kPitch = 750;

    audio::ToneOutput tones(audio::ToneOutput::Path::ToneService);
    if (!tones.isSounding()) {
        std::fprintf(stderr, "no sound server\n");
        return 1;
    }
    app::CourseWindow course(settingsPath, kPitch, tones.sampleClock());
    std::optional<shell::HistoryRecord> checked;
    QObject::connect(&course, &app::CourseWindow::lessonChecked,
                     [&](const shell::HistoryRecord &record) { checked = record; });
    course.show();
    if (!QTest::qWaitForWindowExposed(&course))
        std::fprintf(stderr, "the course window was not shown\n");
    if (args.contains(QStringLiteral("--verdicts")))
        return judgeThreeLearners(course) ? 0 : 1;

    const QString recordedPath = dir.filePath(QStringLiteral("lesson.wav"));
    {
        MonitorRecording recording(recordedPath);
        if (!recording.start()) {
            std::fprintf(stderr, "the recording did not start\n");
            return 1;
        }
        // The learner copies as it sounds: the whole text, typed at the start.
        QTimer::singleShot(0, &course, [&course] {
            QTest::keyClicks(copyBox(course), course.lessonText().toLower());
        });
        QTimer hold;
        int holds = 0;
        if (holdMs > 0) {
            QObject::connect(&hold, &QTimer::timeout, [&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
                ++holds;
            });
            hold.start(5000);
        }
        playLesson(course);
        hold.stop();
        // The copy is finished: Enter checks it.
        QTest::keyClick(copyBox(course), Qt::Key_Return);
        if (holdMs > 0)
            std::printf("window thread held %d ms, %d times\n", holdMs, holds);
        tones.engine().waitUntilHeard(std::chrono::seconds(5));
        QTest::qWait(300);
        recording.stop();
    }

    const QString text = course.lessonText();
    const bool onlyItsCharacters = std::all_of(
        text.begin(), text.end(), [](QChar ch) { return ch == u'K' || ch == u'M' || ch == u' '; });
    std::printf("lesson 1 sent %lld characters, %s\n",
                static_cast<long long>(text.size() - text.count(u' ')),
                onlyItsCharacters ? "only K and M" : "OTHER CHARACTERS TOO");
    if (checked) {
        std::printf("copy checked: %d of %d right; %s\n", checked->correct, checked->sent,
                    qPrintable(status(course)));
    }

    exporting::ExportOptions options;
    options.pitchHz = kPitch;
    options.standard = exporting::ExportOptions::Standard{20, 10};
    const QString exportedPath = dir.filePath(QStringLiteral("export.wav"));
    if (exporting::exportSound(text, exportedPath, options).outcome !=
        exporting::ExportResult::Outcome::Written) {
        std::fprintf(stderr, "the export failed\n");
        return 1;
    }
    const std::optional<WavData> recorded = readWav(recordedPath.toStdString());
    const std::optional<WavData> exported = readWav(exportedPath.toStdString());
    if (!recorded || !exported)
        return 1;
    const auto firstSound = [](const std::vector<std::int16_t> &samples) {
        return std::find_if(samples.begin(), samples.end(),
                            [](std::int16_t sample) { return sample != 0; });
    };
    const auto heard = firstSound(recorded->samples);
    const auto written = firstSound(exported->samples);
    const auto length =
        std::min(exported->samples.end() - written, recorded->samples.end() - heard);
    int largest = 0;
    for (std::ptrdiff_t i = 0; i < length; ++i)
        largest = std::max(largest, std::abs(heard[i] - written[i]));
    const bool whole = length == exported->samples.end() - written;
    std::printf("recording against the export: largest difference %d of 32767 over %.1f s%s; "
                "dropouts %d\n",
                largest, static_cast<double>(length) / exported->sampleRate,
                whole ? "" : " (THE RECORDING ENDS EARLY)",
                tones.engine().underruns() + tones.engine().lateWakeUps());
    return onlyItsCharacters && checked && whole && largest <= 1 ? 0 : 1;
}
