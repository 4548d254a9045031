#include "app/practicemenu/exportsoundcommand.h"

#include "app/windowhost.h"
#include "export/soundexport.h"
#include "shell/usererror.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QProgressDialog>

namespace keyloft::app {

namespace {

using exporting::SoundFormat;

QString filterFor(SoundFormat format)
{
    return QStringLiteral("%1 (*.%2)")
        .arg(exporting::formatName(format), exporting::formatSuffix(format));
}

// The formats this system's libsndfile can write at the export's rate, as filters.
QStringList writableFilters()
{
    QStringList filters;
    for (const SoundFormat format : exporting::allSoundFormats()) {
        if (exporting::canWrite(format, keying::ToneRenderer::kDefaultSampleRate))
            filters << filterFor(format);
    }
    return filters;
}

} // namespace

ExportSoundCommand::ExportSoundCommand(QWidget *window, const WindowHost &host)
    : m_window(window), m_host(host), m_dialog(new QFileDialog(window))
{
    m_dialog->setObjectName(QStringLiteral("ExportDialog"));
    m_dialog->setWindowTitle(tr("Export Sound"));
    // Qt's own chooser, as for the text files: the same look and the same keys.
    m_dialog->setOption(QFileDialog::DontUseNativeDialog);
    m_dialog->setAcceptMode(QFileDialog::AcceptSave);
    m_dialog->setFileMode(QFileDialog::AnyFile);
    m_dialog->setNameFilters(writableFilters());
    m_dialog->setDefaultSuffix(QStringLiteral("ogg"));
    m_dialog->selectNameFilter(filterFor(SoundFormat::OggVorbis));
    // A name typed without a suffix takes the one of the chosen kind of file.
    QObject::connect(m_dialog, &QFileDialog::filterSelected, m_dialog,
                     [this](const QString &filter) {
                         for (const SoundFormat format : exporting::allSoundFormats()) {
                             if (filter == filterFor(format))
                                 m_dialog->setDefaultSuffix(exporting::formatSuffix(format));
                         }
                     });
    m_dialog->setSizeGripEnabled(true);
}

QString ExportSoundCommand::chooseFile()
{
    if (m_dialog->exec() != QDialog::Accepted)
        return {};
    const QStringList chosen = m_dialog->selectedFiles();
    return chosen.isEmpty() ? QString() : chosen.constFirst();
}

void ExportSoundCommand::run()
{
    const QString text = m_host.text();
    if (text.isEmpty())
        throw shell::UserError(tr("There is no text to export"));
    const QString path = chooseFile();
    if (path.isEmpty())
        return;

    exporting::ExportOptions options;
    options.speedPosition = m_host.speedPosition();
    options.pitchHz = m_host.pitchHz();
    options.spacingFactor = m_host.spacingFactor();
    options.from = m_host.selStart();
    const exporting::FormatChoice choice = exporting::chooseFormat(path, options);
    if (!choice.format)
        throw shell::UserError(choice.error);
    options.format = choice.format;

    QProgressDialog progress(tr("Writing %1...").arg(QFileInfo(path).fileName()), tr("Cancel"), 0,
                             1000, m_window);
    progress.setObjectName(QStringLiteral("ExportProgress"));
    progress.setWindowTitle(tr("Export Sound"));
    progress.setWindowModality(Qt::WindowModal);
    // A short text is written before a progress window would be worth showing.
    progress.setMinimumDuration(500);
    const exporting::ExportResult result =
        exporting::exportSound(text, path, options, [&progress](double fraction) {
            progress.setValue(static_cast<int>(fraction * 1000));
            return !progress.wasCanceled();
        });
    progress.reset();
    if (result.outcome == exporting::ExportResult::Outcome::Failed)
        throw shell::UserError(result.error);
}

} // namespace keyloft::app
