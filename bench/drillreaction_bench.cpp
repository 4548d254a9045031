// How exactly the character drill times a reaction: the real drill window sounds
// through the real sound server, and another thread presses each answer key through
// the X server (XTest) a known time after the moment the character is heard to end,
// by the engine's reckoning when the window starts waiting for the answer. The
// drill's reaction time against the time from that moment to the press is the error:
// the stamp the X server gives the press, and how far the server's playback reports
// moved the heard end meanwhile (printed apart as "heard end moved").
//
// Run it on a display with a sound server:
//   scripts/with-pulse.sh xvfb-run -a build/bench/drillreaction_bench [--answers N] [--trace]
// With --trace, each answer is traced on standard error.
#include "app/drill/drillwindow.h"
#include "audio/audioengine.h"
#include "audio/soundtonepath.h"
#include "benchoptions.h"

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

using namespace keyloft;
using Clock = std::chrono::steady_clock;

namespace {

// Presses and releases the key of a lower-case letter at a given time, and tells when
// it did: on a loaded machine its thread may wake late.
class KeyPresser
{
public:
    KeyPresser() : m_display(XOpenDisplay(nullptr)) {}
    ~KeyPresser()
    {
        if (m_thread.joinable())
            m_thread.join();
        if (m_display)
            XCloseDisplay(m_display);
    }
    bool isOpen() const { return m_display != nullptr; }
    void pressAt(char letter, Clock::time_point at)
    {
        if (m_thread.joinable())
            m_thread.join();
        const std::string name(1, letter);
        const KeyCode code = XKeysymToKeycode(m_display, XStringToKeysym(name.c_str()));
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
        std::max(intOption(application.arguments(), QStringLiteral("--answers"), 40), 1);
    const bool trace = application.arguments().contains(QStringLiteral("--trace"));
    KeyPresser presser;
    if (!presser.isOpen()) {
        std::fputs("drillreaction_bench: no X display\n", stderr);
        return 1;
    }
    audio::AudioEngine engine;
    if (!engine.start()) {
        std::fprintf(stderr, "drillreaction_bench: no sound: %s\n",
                     qPrintable(engine.unavailableReason()));
        return 1;
    }
    audio::SoundTonePath path(engine);

    // Letters only, so that every key is one keysym; all of them drawn.
    QTemporaryDir folder;
    const QString settingsPath = folder.filePath(QStringLiteral("practice.ini"));
    {
        QSettings settings(settingsPath, QSettings::IniFormat);
        settings.setValue(QStringLiteral("Course/Order"), QStringLiteral("own"));
        settings.setValue(QStringLiteral("Course/OwnOrder"), QStringLiteral("KMRSUAPTLOWI"));
        settings.setValue(QStringLiteral("Course/Lesson"), 11);
        settings.setValue(QStringLiteral("Drill/Length"), answers);
        settings.setValue(QStringLiteral("Drill/TimeLimitMs"), 10000);
        settings.setValue(QStringLiteral("Drill/StepUpWpm"), 0);
        settings.setValue(QStringLiteral("Drill/StepDownWpm"), 0);
    }
    app::DrillWindow window(settingsPath, 750, path);
    // Delays a learner might take, in turn.
    const std::vector<int> delaysMs{150, 300, 450, 600, 800};
    std::vector<int> errors;
    std::vector<int> moves;
    int asked = 0;
    Clock::time_point heardEnd;
    const auto roundedMs = [](Clock::duration span) {
        return static_cast<int>(std::chrono::round<std::chrono::milliseconds>(span).count());
    };
    QObject::connect(&window, &app::DrillWindow::awaitingAnswer, &window, [&] {
        const int delayMs = delaysMs[static_cast<std::size_t>(asked++) % delaysMs.size()];
        const char letter = static_cast<char>(QChar(window.drill()->drawn()).toLower().unicode());
        heardEnd = *window.awaitedSince();
        presser.pressAt(letter, heardEnd + std::chrono::milliseconds(delayMs));
    });
    QObject::connect(&window, &app::DrillWindow::answered, &window,
                     [&](const practice::CharacterDrill::Answer &answer) {
                         const int delayMs = roundedMs(presser.pressedAt() - heardEnd);
                         errors.push_back(answer.reactionMs - delayMs);
                         // How far the reckoning of the heard end moved while the answer
                         // was awaited.
                         moves.push_back(
                             roundedMs(path.lastToneHeardAt().value_or(heardEnd) - heardEnd));
                         if (trace)
                             std::fprintf(stderr, "pressed after %d ms: error %d, moved %d\n",
                                          delayMs, errors.back(), moves.back());
                     });
    QObject::connect(&window, &app::DrillWindow::drillFinished, &application,
                     [&] { QTimer::singleShot(0, &application, &QApplication::quit); });
    window.show();
    window.activateWindow();
    QTimer::singleShot(500, &window, [&] { window.start(); });
    application.exec();
    engine.waitUntilHeard(std::chrono::seconds(2));

    if (errors.empty()) {
        std::fputs("drillreaction_bench: no answer was taken\n", stderr);
        return 1;
    }
    std::vector<int> magnitudes;
    magnitudes.reserve(errors.size());
    for (const int error : errors)
        magnitudes.push_back(std::abs(error));
    std::sort(magnitudes.begin(), magnitudes.end());
    std::printf("answers: %zu, underruns: %d\n", errors.size(), engine.underruns());
    std::printf("drill reaction time error: median %d ms, max %d ms\n",
                magnitudes[(magnitudes.size() - 1) / 2], magnitudes.back());
    const auto [least, most] = std::minmax_element(moves.begin(), moves.end());
    std::printf("heard end moved while an answer was awaited: %d to %d ms\n", *least, *most);
    return 0;
}
