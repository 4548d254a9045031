// Whether anything the user does in the window during a run changes a tone or a gap.
// The real main window sends a Letters run (speed position 100, pitch 750) through the
// real sound path, composed as the program composes it, recorded from the null sink's
// monitor. A few characters in, one of these happens:
//
// - paste: 5 MB of text on the clipboard, pasted into the text area with Ctrl+V;
// - statistics: Practice > Statistics opened with Ctrl+T over a history of 10,000
//   checks in the program's data folder (a temporary one);
// - hold: the GUI thread held for 1 s by an event between elements;
//
// and a few characters after it has ended, Stop is clicked. Every tone and silence the
// sender asks for is logged, and the recording is measured against that log. A run is
// exact when every tone and gap heard is within 0.1 ms of what was asked for, the
// engine counted no dropout (server underruns) and no late wake-up.
//
// Beside each run, a control: a Letters text of the same speed, pitch and length
// rendered beforehand into a WAV file (after half a second of silence, which takes a
// new stream's first moments) and played with paplay through the same server,
// while the same action happens in a fresh main window that sends nothing, as long
// after paplay began as the run's action came after its start. It is recorded and
// measured as the run is; a control that is not exact shows a fault of the server at
// that moment, not of the program.
//
// Run it under scripts/with-pulse.sh (or with-pipewire.sh) with a display; each
// scenario runs N times (3 unless given), or only those whose name begins with --only;
// --busy-loops L keeps L processes spinning meanwhile, as a build would:
//   ./scripts/with-pulse.sh xvfb-run -a ./build/bench/busywindow_bench [--runs N]
//       [--only paste] [--busy-loops 2]
// Each scenario prints a line per run and per control; the last two lines count the
// exact controls and the exact runs.
#include "app/mainwindow/mainwindow.h"
#include "app/mainwindow/soundthread.h"
#include "app/practicemenu/practicetools.h"
#include "app/statistics/statisticswindow.h"
#include "app/textarea/memoadapter.h"
#include "app/widgets/designfonts.h"
#include "audio/audioengine.h"
#include "audio/toneoutput.h"
#include "benchoptions.h"
#include "checkhistory.h"
#include "controlplayback.h"
#include "keyinglog.h"
#include "keyingtimeline.h"
#include "monitorrecording.h"
#include "practice/clockseededrandom.h"
#include "practice/groupdraw.h"
#include "practice/randomrun.h"
#include "recordedtiming.h"
#include "shell/settings.h"
#include "toneedges.h"
#include "wavfile.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

using namespace keyloft;
using namespace keyloft::audio::test;

namespace {

constexpr int kSpeed = 100;
constexpr int kPitch = 750;
// Tones heard before the user acts, and after the action has ended before Stop: a
// few characters each.
constexpr int kTonesBefore = 12;
constexpr int kTonesAfter = 15;
constexpr int kChecks = 10000;
constexpr qsizetype kPasteBytes = 5'000'000;

// What the user does during the run: act() starts it between elements (and returns a
// note when it had to take another way), done() says whether what it set off has
// ended (a window drawn), so that Stop comes after it.
struct Scenario
{
    const char *name;
    std::function<QString(app::MainWindow &window)> act;
    std::function<bool(app::MainWindow &window)> done;
};

struct RunResult
{
    bool exact = false;
    double worstStretchMs = 0; // the longest a gap grew
    double maxErrorMs = 0;     // any tone or gap, either way
    int underruns = 0;
    int lateWakeUps = 0;
    std::int64_t sentMs = 0;  // how long the sender's time line ran
    std::int64_t actedMs = 0; // when the action came, after Letters was clicked
    QStringList notes;
};

// Measures the recording against the logged tones and silences.
void measure(RunResult &result, const QString &wavPath,
             const std::vector<keying::KeyingEvent> &sent)
{
    const bench::RecordedTiming timing = bench::measureRecording(wavPath, sent);
    result.worstStretchMs = timing.worstStretchMs;
    result.maxErrorMs = timing.maxErrorMs;
    if (!timing.note.isEmpty())
        result.notes << timing.note;
    result.exact = timing.exact && result.underruns == 0 && result.lateWakeUps == 0;
}

// Shows a fresh main window as the program starts it, without a settings file, at the
// bench's speed and pitch, and makes it active: the menus' shortcuts reach only the
// active window.
void showAtBenchSettings(app::MainWindow &window)
{
    window.FormCreate(QString(), shell::Settings{});
    window.values().setSpeedPosition(kSpeed);
    window.values().setPitch(kPitch);
    window.show();
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window))
        std::fprintf(stderr, "the window was not activated\n");
}

// One Letters run in a fresh main window, with the scenario's action in its middle.
RunResult runOnce(const Scenario &scenario, audio::ToneOutput &tones, const QString &wavPath)
{
    RunResult result;
    audio::AudioEngine &engine = tones.engine();
    bench::KeyingLog log(tones.clock());
    {
        // As the program starts, without a settings file and without band conditions.
        app::MainWindow window(log);
        // Keyed on a thread of its own, as the program keys through the tone service.
        const auto keying = app::keyOnThread(window, tones, log);
        showAtBenchSettings(window);

        MonitorRecording recording(wavPath);
        if (!recording.start()) {
            result.notes << QStringLiteral("the recording did not start");
            return result;
        }
        const int underrunsBefore = engine.underruns();
        const int lateBefore = engine.lateWakeUps();

        enum class Phase
        {
            Before,
            Acting,
            After,
            Stopped
        };
        Phase phase = Phase::Before;
        int stopAtTones = 0;
        QElapsedTimer sinceStart;
        sinceStart.start();
        // Drives the user's part from the event loop, which the run lets turn between
        // elements: what it does lands between two elements, as the user's input would.
        QTimer driver;
        QObject::connect(&driver, &QTimer::timeout, &window, [&] {
            if (phase == Phase::Before && log.tones() >= kTonesBefore) {
                phase = Phase::Acting;
                result.actedMs = sinceStart.elapsed();
                if (const QString note = scenario.act(window); !note.isEmpty())
                    result.notes << note;
            }
            if (phase == Phase::Acting && scenario.done(window)) {
                phase = Phase::After;
                stopAtTones = log.tones() + kTonesAfter;
            }
            const bool overdue = sinceStart.elapsed() > 30'000;
            if ((phase == Phase::After && log.tones() >= stopAtTones) ||
                (phase != Phase::Stopped && overdue)) {
                if (overdue)
                    result.notes << QStringLiteral("stopped after 30 s");
                phase = Phase::Stopped;
                QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("btnStop")),
                                  Qt::LeftButton);
            }
        });
        driver.start(5);

        // The click returns at once; the run is over once it is no longer active.
        bool clicked = false;
        QTimer::singleShot(0, &window, [&] {
            QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("btnLetters")),
                              Qt::LeftButton);
            clicked = true;
        });
        while (!clicked || window.session().runs().isRunActive())
            QTest::qWait(10);
        driver.stop();
        engine.waitUntilHeard(std::chrono::seconds(5));
        QTest::qWait(300);
        recording.stop();
        result.underruns = engine.underruns() - underrunsBefore;
        result.lateWakeUps = engine.lateWakeUps() - lateBefore;
        if (phase != Phase::Stopped)
            result.notes << QStringLiteral("the run ended before Stop");
    }
    const std::vector<keying::KeyingEvent> sent = log.events();
    if (!sent.empty())
        result.sentMs = sent.back().startMs + sent.back().durationMs;
    measure(result, wavPath, sent);
    return result;
}

// Letters as a Letters run draws them, in groups of five with a blank after each,
// for at least `ms` at the bench's speed.
std::string lettersText(std::int64_t ms)
{
    const practice::GroupDraw draw(practice::GroupDraw::Kind::Letters);
    practice::ClockSeededRandom random;
    FixedControls controls(kSpeed, kPitch);
    std::string text;
    // Each group keyed once, onto the time line of those before it.
    keying::VirtualClock timeline;
    while (timeline.nowMs() < ms) {
        std::string group;
        for (int i = 0; i < practice::RandomRun::GroupLength; ++i)
            group += static_cast<char>(draw.next(random, {}));
        group += ' ';
        sendText(group, controls, timeline);
        text += group;
    }
    return text;
}

// The control of a run that lasted lengthMs and acted actedMs after it began: a
// rendered Letters text as long, played with paplay, with the scenario's action in an
// idle main window as long after paplay began (or, when the run did not act, at the
// start of the control's tone kTonesBefore).
RunResult controlOnce(const Scenario &scenario, std::int64_t lengthMs, std::int64_t actedMs,
                      const QString &controlPath, const QString &wavPath)
{
    RunResult result;
    const std::vector<keying::KeyingEvent> sent =
        bench::renderControl(lettersText(lengthMs), kSpeed, kPitch, controlPath);
    const std::vector<ExpectedTone> tones = expectedTones(sent);
    if (tones.size() < std::size_t{kTonesBefore}) {
        result.notes << QStringLiteral("the control file could not be written");
        return result;
    }
    const std::int64_t actAtMs =
        actedMs > 0 ? bench::kControlLeadInMs + actedMs : tones[kTonesBefore - 1].startMs;
    const std::int64_t lastToneEndMs = tones.back().startMs + tones.back().durationMs;
    {
        // Nothing is keyed through this clock: the window only takes the user's action.
        keying::VirtualClock idle;
        app::MainWindow window(idle);
        showAtBenchSettings(window);
        const QString failure = bench::playControl(controlPath, wavPath, [&] {
            QElapsedTimer sincePlay;
            sincePlay.start();
            while (sincePlay.elapsed() < actAtMs)
                QTest::qWait(5);
            if (const QString note = scenario.act(window); !note.isEmpty())
                result.notes << note;
            while (!scenario.done(window) && sincePlay.elapsed() < 30'000)
                QTest::qWait(5);
            if (sincePlay.elapsed() > lastToneEndMs)
                result.notes << QStringLiteral("the action outlasted the control");
        });
        if (!failure.isEmpty()) {
            result.notes << failure;
            return result;
        }
    }
    result.sentMs = lengthMs;
    measure(result, wavPath, sent);
    return result;
}

// About `bytes` of text in lines, as a long document would hold it.
QString pasteText(qsizetype bytes)
{
    const QString line = QStringLiteral("THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG 1234567890\n");
    QString text;
    text.reserve(bytes + line.size());
    while (text.size() < bytes)
        text += line;
    return text;
}

} // namespace

int main(int argc, char *argv[])
{
    // The Practice menu's files go into a data folder of the benchmark's own.
    QTemporaryDir dataHome;
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome.path()));
    QApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("keyloft"));
    app::installDesignFontFallbacks();
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const QStringList args = application.arguments();
    const int runs = std::max(1, intOption(args, QStringLiteral("--runs"), 3));
    const int busyLoops = std::max(0, intOption(args, QStringLiteral("--busy-loops"), 0));
    const qsizetype onlyAt = args.indexOf(QStringLiteral("--only"));
    const QString only = onlyAt >= 0 && onlyAt + 1 < args.size() ? args.at(onlyAt + 1) : QString();
    if (const QString why = bench::whyWindowBenchCannotRun(); !why.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(why));
        return 2;
    }

    const QString dataFolder = app::PracticeTools::defaultDataFolder();
    QDir().mkpath(dataFolder);
    const qint64 historyBytes =
        bench::writeCheckHistory(QDir(dataFolder).filePath(QStringLiteral("history.txt")), kChecks);
    if (historyBytes < 0) {
        std::fprintf(stderr, "the history could not be written\n");
        return 1;
    }
    const QString pasted = pasteText(kPasteBytes);
    QGuiApplication::clipboard()->setText(pasted);

    audio::ToneOutput tones(audio::ToneOutput::Path::ToneService);
    if (!tones.isSounding()) {
        std::fprintf(stderr, "no sound server\n");
        return 1;
    }
    std::printf("Letters at speed %d, pitch %d; history of %d checks (%.1f MB); paste of "
                "%.1f MB; %d runs each; %d busy loops\n",
                kSpeed, kPitch, kChecks, double(historyBytes) / 1e6,
                double(pasted.toUtf8().size()) / 1e6, runs, busyLoops);
    // Other work on the machine: processes that spin for the whole benchmark.
    std::vector<std::unique_ptr<QProcess>> loops;
    for (int i = 0; i < busyLoops; ++i) {
        loops.push_back(std::make_unique<QProcess>());
        loops.back()->start(QStringLiteral("sh"),
                            {QStringLiteral("-c"), QStringLiteral("while :; do :; done")});
    }

    const std::vector<Scenario> scenarios = {
        {"paste 5 MB",
         [](app::MainWindow &window) {
             const int before = window.host().textLength();
             QTest::keyClick(window.findChild<QPlainTextEdit *>(QStringLiteral("Memo")), Qt::Key_V,
                             Qt::ControlModifier);
             return window.host().textLength() - before >= kPasteBytes
                        ? QString()
                        : QStringLiteral("the paste did not reach the text area");
         },
         [](app::MainWindow &) { return true; }},
        {"open Statistics",
         [](app::MainWindow &window) {
             QTest::keyClick(&window, Qt::Key_T, Qt::ControlModifier);
             if (window.findChild<app::StatisticsWindow *>())
                 return QString();
             window.findChild<QAction *>(QStringLiteral("mnuStatistics"))->trigger();
             return QStringLiteral("Ctrl+T did not reach the window: opened from the menu");
         },
         [](app::MainWindow &window) {
             const auto *statistics = window.findChild<app::StatisticsWindow *>();
             return statistics && statistics->isVisible() && !statistics->isLoading();
         }},
        {"hold the GUI thread 1 s",
         [](app::MainWindow &) {
             std::this_thread::sleep_for(std::chrono::seconds(1));
             return QString();
         },
         [](app::MainWindow &) { return true; }},
    };

    QTemporaryDir scratch;
    int exact = 0;
    int total = 0;
    int controlsExact = 0;
    for (const Scenario &scenario : scenarios) {
        if (!QString::fromLatin1(scenario.name).startsWith(only))
            continue;
        double worstStretchMs = 0;
        double controlWorstStretchMs = 0;
        for (int i = 1; i <= runs; ++i) {
            const QString wav = scratch.filePath(QStringLiteral("run-%1.wav").arg(total));
            const RunResult r = runOnce(scenario, tones, wav);
            std::printf("%s, run %d: %s, gap stretched by %.1f ms at most, max error %.3f ms, "
                        "dropouts %d, late wake-ups %d%s%s\n",
                        scenario.name, i, r.exact ? "exact" : "NOT exact", r.worstStretchMs,
                        r.maxErrorMs, r.underruns, r.lateWakeUps, r.notes.isEmpty() ? "" : " - ",
                        qPrintable(r.notes.join(QStringLiteral("; "))));
            worstStretchMs = std::max(worstStretchMs, r.worstStretchMs);
            exact += r.exact ? 1 : 0;

            // As long as the run, or a few seconds when it sent nothing.
            const RunResult c =
                controlOnce(scenario, std::max<std::int64_t>(r.sentMs, 5000), r.actedMs,
                            scratch.filePath(QStringLiteral("control-%1.wav").arg(total)),
                            scratch.filePath(QStringLiteral("control-run-%1.wav").arg(total)));
            std::printf("%s, control %d: %s, gap stretched by %.1f ms at most, max error %.3f ms"
                        "%s%s\n",
                        scenario.name, i, c.exact ? "exact" : "NOT exact", c.worstStretchMs,
                        c.maxErrorMs, c.notes.isEmpty() ? "" : " - ",
                        qPrintable(c.notes.join(QStringLiteral("; "))));
            controlWorstStretchMs = std::max(controlWorstStretchMs, c.worstStretchMs);
            controlsExact += c.exact ? 1 : 0;
            ++total;
        }
        std::printf("%s: worst stretch of a gap %.1f ms (control %.1f ms)\n", scenario.name,
                    worstStretchMs, controlWorstStretchMs);
    }
    std::printf("controls exact: %d of %d\n", controlsExact, total);
    std::printf("runs exact with a busy window%s: %d of %d\n",
                busyLoops > 0
                    ? qPrintable(QStringLiteral(" under load (%1 busy loops)").arg(busyLoops))
                    : "",
                exact, total);
    for (const auto &loop : loops)
        loop->kill();
    for (const auto &loop : loops)
        loop->waitForFinished();
    return 0;
}
