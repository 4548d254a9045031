#pragma once

#include "export/soundformat.h"
#include "keying/bandconditions.h"

#include <QCoreApplication>
#include <QString>
#include <functional>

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
    // settingsPath: the Practice menu's settings file, where the folder and format last
    // chosen are kept. documentPath: the file the text came from, empty for none.
    ExportSoundCommand(QWidget *window, const WindowHost &host, QString settingsPath,
                       std::function<QString()> documentPath = {});
    ExportSoundCommand(const ExportSoundCommand &) = delete;
    ExportSoundCommand &operator=(const ExportSoundCommand &) = delete;

    void run();
    // The band the text is heard through in the file; none by default.
    void setConditions(const keying::BandConditions &conditions) { m_conditions = conditions; }

    // The file chooser. It opens in the folder last exported to (else the text's own),
    // with the text's file name under the suffix of the format last chosen.
    QFileDialog *dialog() const { return m_dialog; }

private:
    // The file to write, with its format's suffix; empty when the user cancelled.
    QString chooseFile();
    // Shows the job's progress with Cancel until it has ended.
    void showProgress(exporting::ExportJob &job, const QString &fileName);

    // Selects format's filter and makes its suffix the default.
    void selectFormat(exporting::SoundFormat format);
    // Keeps the folder and format of a file exported, for the next time.
    void remember(const QString &path, exporting::SoundFormat format) const;

    QWidget *m_window;
    const WindowHost &m_host;
    const QString m_settingsPath;
    std::function<QString()> m_documentPath;
    QFileDialog *m_dialog;
    keying::BandConditions m_conditions;
};

} // namespace keyloft::app
