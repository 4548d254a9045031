#pragma once

#include <QCoreApplication>
#include <QString>

class QFileDialog;
class QWidget;

namespace keyloft::exporting {
class ExportJob;
}

namespace keyloft::app {

class WindowHost;

// Practice > Export Sound...: asks for a sound file, then keys the text from the caret
// to the end into it, as the Text run would send it at the speed, pitch and spacing
// set now. The export runs on a thread of its own; a progress window with Cancel
// shows while it writes, with the sound written against its length; a cancelled or failed
// export leaves no file behind. A failure ends the command with a shell::UserError.
class ExportSoundCommand final
{
    Q_DECLARE_TR_FUNCTIONS(keyloft::app::ExportSoundCommand)

public:
    ExportSoundCommand(QWidget *window, const WindowHost &host);
    ExportSoundCommand(const ExportSoundCommand &) = delete;
    ExportSoundCommand &operator=(const ExportSoundCommand &) = delete;

    void run();

    // The file chooser, kept so that it remembers the folder and name last chosen.
    QFileDialog *dialog() const { return m_dialog; }

private:
    // The file to write, with its format's suffix; empty when the user cancelled.
    QString chooseFile();
    // Shows the job's progress with Cancel until it has ended.
    void showProgress(exporting::ExportJob &job, const QString &fileName);

    QWidget *m_window;
    const WindowHost &m_host;
    QFileDialog *m_dialog;
};

} // namespace keyloft::app
