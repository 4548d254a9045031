#include "app/designfonts.h"
#include "app/mainwindow.h"
#include "app/programicon.h"
#include "keying/emulatedspeaker.h"
#include "keying/porttonepath.h"

#include <QApplication>
#include <cstdio>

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
    keyloft::app::installDesignFontFallbacks();
    QApplication::setWindowIcon(keyloft::app::programIcon());

    // The tone path over the emulated speaker keeps the keying's timing; it stays
    // silent until the audio engine renders the speaker.
    keyloft::keying::EmulatedSpeaker speaker;
    keyloft::keying::SystemTicks ticks;
    keyloft::keying::PortTonePath tones(speaker, ticks);

    keyloft::app::MainWindow window(tones);
    window.show();
    return application.exec();
}
