#include "app/designfonts.h"
#include "app/mainwindow.h"
#include "app/nosoundnotice.h"
#include "app/programicon.h"
#include "app/terminationsignals.h"
#include "audio/audioengine.h"
#include "audio/toneoutput.h"
#include "shell/settings.h"
#include "shell/settingslocation.h"

#include <QApplication>
#include <chrono>
#include <cstdio>

namespace {

// The tone service unless the settings file asks for the emulated speaker ports.
keyloft::audio::ToneOutput::Path chosenTonePath(const QString &settingsPath)
{
    return keyloft::shell::loadSettings(settingsPath).speakerPath
               ? keyloft::audio::ToneOutput::Path::SpeakerPorts
               : keyloft::audio::ToneOutput::Path::ToneService;
}

} // namespace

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

    const QString settingsPath =
        keyloft::shell::settingsFilePath(QCoreApplication::applicationFilePath());
    keyloft::audio::ToneOutput tones(chosenTonePath(settingsPath));
    // Without a sound server the engine says so once and the keying goes on silently.
    keyloft::app::MainWindow window(tones.clock());
    // The screen shows each character when it is heard, not when it is queued.
    window.followSound(tones.soundPosition());
    tones.setWaitCompanion(&window.soundFollower());
    window.setSettingsPath(settingsPath);
    window.FormCreate();
    // Killed politely (log-off, the terminal closing, kill): closed as by its close box.
    keyloft::app::TerminationSignals termination([&window] { window.close(); });
    window.show();
    // The window says so, once, when sound is missing or lost; Morse goes on silently.
    keyloft::app::NoSoundNotice noSound(&window);
    QObject::connect(&tones.engine(), &keyloft::audio::AudioEngine::soundUnavailable, &window,
                     [&noSound](const QString &reason) { noSound.show(reason); });
    if (!tones.isSounding())
        noSound.show(tones.engine().unavailableReason());
    const int status = application.exec();
    tones.setWaitCompanion(nullptr);
    // The last character of a closed run is still on its way to the speaker.
    tones.engine().waitUntilHeard(std::chrono::seconds(2));
    return status;
}
