// How exactly the callsign race times a reaction: the real race window sounds its
// callsigns through the real sound server, and another thread presses Enter through
// the X server (XTest) a known time after the moment the callsign is heard to end, by
// the engine's reckoning when the window starts waiting for the answer; the copy line
// holds the callsign by then, every third one with its last character changed. The
// race's reaction time against the time from that moment to the press is the error.
// Prints the race's score and speeds too, which must follow the answers.
//
// Run it on a display with a sound server:
//   scripts/with-pulse.sh xvfb-run -a build/bench/racereaction_bench [--answers N] [--trace]
// With --trace, each answer is traced on standard error.
#include "app/race/callsignracewindow.h"
#include "audio/audioengine.h"
#include "audio/soundtonepath.h"
#include "benchoptions.h"
#include "scoring/racescore.h"

#include <QApplication>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

using namespace keyloft;
using Clock = std::chrono::steady_clock;

namespace {

// Presses and releases Enter at a given time, and tells when it did: on a loaded
// machine its thread may wake late.
class EnterPresser
{
public:
    EnterPresser() : m_display(XOpenDisplay(nullptr)) {}
    ~EnterPresser()
    {
        if (m_thread.joinable())
            m_thread.join();
        if (m_display)
            XCloseDisplay(m_display);
    }
    bool isOpen() const { return m_display != nullptr; }
    void pressAt(Clock::time_point at)
    {
        if (m_thread.joinable())
            m_thread.join();
        const KeyCode code = XKeysymToKeycode(m_display, XK_Return);
        m_thread = std::thread([this, code, at] {
            std::this_thread::sleep_until(at);
            m_pressedAt = Clock::now().time_since_epoch().count();
            XTestFakeKeyEvent(m_display, code, True, 0);
            XTestFakeKeyEvent(m_display, code, False, 0);
            XFlush(m_display);
        });
    }

    // When the last press was sent; valid once its key event has reached the window.
    Clock::time_point pressedAt() const { return Clock::time_point(Clock::duration(m_pressedAt)); }

private:
    Display *m_display;
    std::thread m_thread;
    std::atomic<Clock::rep> m_pressedAt{0};
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    const int answers =
        std::max(intOption(application.arguments(), QStringLiteral("--answers"), 40), 5);
    const bool trace = application.arguments().contains(QStringLiteral("--trace"));
    EnterPresser presser;
    if (!presser.isOpen()) {
        std::fputs("racereaction_bench: no X display\n", stderr);
        return 1;
    }
    audio::AudioEngine engine;
    if (!engine.start()) {
        std::fprintf(stderr, "racereaction_bench: no sound: %s\n",
                     qPrintable(engine.unavailableReason()));
        return 1;
    }
    audio::SoundTonePath path(engine);

    QTemporaryDir folder;
    const QString settingsPath = folder.filePath(QStringLiteral("practice.ini"));
    {
        QSettings settings(settingsPath, QSettings::IniFormat);
        settings.setValue(QStringLiteral("Race/Callsigns"), answers);
        settings.setValue(QStringLiteral("Race/StartWpm"), 25);
        settings.setValue(QStringLiteral("Race/StepUpWpm"), 1);
        settings.setValue(QStringLiteral("Race/StepDownWpm"), 2);
    }
    app::CallsignRaceWindow window(settingsPath, 750, path);
    auto *copy = window.findChild<QLineEdit *>(QStringLiteral("copyEdit"));
    // Delays a learner might take, in turn.
    const std::vector<int> delaysMs{300, 500, 700, 900, 1200};
    std::vector<int> errors;
    std::vector<int> moves;
    int asked = 0;
    int points = 0;
    int expectedWpm = 25;
    bool speedsFollowed = true;
    Clock::time_point heardEnd;
    const auto roundedMs = [](Clock::duration span) {
        return static_cast<int>(std::chrono::round<std::chrono::milliseconds>(span).count());
    };
    QObject::connect(&window, &app::CallsignRaceWindow::awaitingAnswer, &window, [&] {
        const int delayMs = delaysMs[static_cast<std::size_t>(asked) % delaysMs.size()];
        QString answer = window.race()->current();
        if (asked % 3 == 2)
            answer.back() = answer.back() == u'X' ? u'Q' : u'X';
        ++asked;
        copy->setText(answer);
        heardEnd = *window.awaitedSince();
        presser.pressAt(heardEnd + std::chrono::milliseconds(delayMs));
    });
    QObject::connect(
        &window, &app::CallsignRaceWindow::answered, &window,
        [&](const practice::CallsignRace::Result &result) {
            const int delayMs = roundedMs(presser.pressedAt() - heardEnd);
            errors.push_back(result.reactionMs - delayMs);
            moves.push_back(roundedMs(path.lastToneHeardAt().value_or(heardEnd) - heardEnd));
            speedsFollowed = speedsFollowed && result.wpm == expectedWpm;
            expectedWpm = result.right ? expectedWpm + 1 : expectedWpm - 2;
            points += scoring::racePoints(int(result.sent.size()), result.wpm, result.right, false);
            if (trace)
                std::fprintf(stderr, "%s at %d wpm, %s, pressed after %d ms: error %d, moved %d\n",
                             qPrintable(result.sent), result.wpm, result.right ? "right" : "wrong",
                             delayMs, errors.back(), moves.back());
        });
    QObject::connect(&window, &app::CallsignRaceWindow::raceFinished, &application,
                     [&] { QTimer::singleShot(0, &application, &QApplication::quit); });
    window.show();
    window.activateWindow();
    QTimer::singleShot(500, &window, [&] { window.start(); });
    application.exec();
    engine.waitUntilHeard(std::chrono::seconds(2));

    if (errors.empty()) {
        std::fputs("racereaction_bench: no answer was taken\n", stderr);
        return 1;
    }
    std::vector<int> magnitudes;
    magnitudes.reserve(errors.size());
    for (const int error : errors)
        magnitudes.push_back(std::abs(error));
    std::sort(magnitudes.begin(), magnitudes.end());
    const practice::CallsignRace &race = *window.race();
    std::printf("answers: %zu, underruns: %d\n", errors.size(), engine.underruns());
    std::printf("race reaction time error: median %d ms, max %d ms\n",
                magnitudes[(magnitudes.size() - 1) / 2], magnitudes.back());
    const auto [least, most] = std::minmax_element(moves.begin(), moves.end());
    std::printf("heard end moved while an answer was awaited: %d to %d ms\n", *least, *most);
    std::printf("race: %d points (%d by the rule), %d of %d right, %d wpm at the start, %d at "
                "the end; speeds as the answers called for: %s\n",
                race.points(), points, race.right(), race.answered(), race.firstWpm(), race.wpm(),
                speedsFollowed ? "yes" : "no");
    return 0;
}
