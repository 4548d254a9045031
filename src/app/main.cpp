#include "app/mainwindow/mainwindow.h"
#include "app/mainwindow/soundthread.h"
#include "app/practicemenu/practicetools.h"
#include "app/sound/nosoundnotice.h"
#include "app/sound/soundnews.h"
#include "app/terminationsignals.h"
#include "app/widgets/designfonts.h"
#include "app/widgets/programicon.h"
#include "audio/audioengine.h"
#include "audio/toneoutput.h"
#include "keying/fistclock.h"
#include "shell/settings.h"
#include "shell/settingslocation.h"

#include <QApplication>
#include <chrono>
#include <cstdio>
#include <memory>

int main(int argc, char *argv[])
{
    // Without any display Qt would abort with a long complaint; one line says it better.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        std::fputs("keyloft: no graphical display (neither DISPLAY nor WAYLAND_DISPLAY is set); "
                   "start it from a desktop session.\n",
                   stderr);
        return 1;
    }

    QApplication application(argc, argv);
    // The name places the settings of an installed copy; the desktop file name lets
    // the desktop match the window to its menu entry and icon.
    QCoreApplication::setApplicationName(QStringLiteral("keyloft"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.keyloft.Keyloft"));
    keyloft::app::installDesignFontFallbacks();
    QApplication::setWindowIcon(keyloft::app::programIcon());

    // Read once: it chooses the sound path, then the window's controls take its values.
    const QString settingsPath =
        keyloft::shell::settingsFilePath(QCoreApplication::applicationFilePath());
    const keyloft::shell::Settings stored = keyloft::shell::loadSettings(settingsPath);
    // The tone service unless the settings file asks for the emulated speaker ports.
    // The window does not wait for the sound server: the keying keeps time silently
    // until it answers. Without one the engine says so once and goes on silently.
    keyloft::audio::ToneOutput tones(stored.speakerPath
                                         ? keyloft::audio::ToneOutput::Path::SpeakerPorts
                                         : keyloft::audio::ToneOutput::Path::ToneService,
                                     keyloft::audio::ToneOutput::Start::InBackground);
    // A hand's fist, when the band conditions ask for one, changes the keying's lengths
    // above the sound path, so that the waits and the screen follow what is heard.
    keyloft::keying::FistClock hand(&tones.clock(), &tones.sampleClock());
    keyloft::app::MainWindow window(hand);
    // The screen shows each character when it is heard, not when it is queued. Through
    // the tone service the runs are keyed on a thread of their own, so that nothing the
    // window does can stretch a tone or a gap; the speaker ports key as they are called.
    const std::unique_ptr<keyloft::app::KeyingThread> keyingThread =
        keyloft::app::keyOnThread(window, tones, hand);
    window.practiceTools().setCourseClock(hand);
    window.practiceTools().setPileupPlayer(tones.engine());
    const auto hearBand = [&tones, &hand](const keyloft::keying::BandConditions &conditions) {
        tones.engine().setConditions(conditions);
        hand.setFist(conditions.fist, conditions.seed);
    };
    hearBand(window.practiceTools().bandSettings().conditions());
    QObject::connect(&window.practiceTools(), &keyloft::app::PracticeTools::bandConditionsChanged,
                     &window, hearBand);
    window.FormCreate(settingsPath, stored);
    // Killed politely (log-off, the terminal closing, kill): closed as by its close box.
    keyloft::app::TerminationSignals termination([&window] { window.close(); });
    window.show();
    // The window says so when sound is missing or lost, and when it is back; Morse
    // goes on silently meanwhile.
    keyloft::app::NoSoundNotice noSound(&window);
    keyloft::app::followSoundNews(tones.engine(), noSound);
    const int status = application.exec();
    // The last character of a closed run is still on its way to the speaker.
    tones.engine().waitUntilHeard(std::chrono::seconds(2));
    return status;
}
