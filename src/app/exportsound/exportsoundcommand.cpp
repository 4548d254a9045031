#include "app/exportsound/exportsoundcommand.h"

#include "app/controls/windowhost.h"
#include "app/practiceparts/practicesettings.h"
#include "app/widgets/announcer.h"
#include "app/widgets/combovalue.h"
#include "export/exportjob.h"
#include "export/soundexport.h"
#include "shell/usererror.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QListView>
#include <QProgressDialog>
#include <QScrollBar>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <chrono>

namespace keyloft::app {

namespace {

using exporting::SoundFormat;

// How long an export may take before its progress window shows: a short text is
// written before the window would be worth showing, and the window still paints
// within a fifth of a second.
constexpr int kQuietWaitMs = 100;
// How often the progress window looks at the export: a cancel ends it in about this.
constexpr int kPollMs = 25;
// The progress bar's steps: a step of 900 hours of sound is a few seconds.
constexpr int kProgressSteps = 10000;

// Milliseconds as hours, minutes and seconds: "1:02:03", "2:03".
QString clockTime(std::int64_t ms)
{
    const std::int64_t seconds = ms / 1000;
    const auto twoDigits = [](std::int64_t n) {
        return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
    };
    if (seconds >= 3600)
        return QStringLiteral("%1:%2:%3")
            .arg(seconds / 3600)
            .arg(twoDigits(seconds / 60 % 60), twoDigits(seconds % 60));
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(twoDigits(seconds % 60));
}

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

ExportSoundCommand::ExportSoundCommand(QWidget *window, const WindowHost &host,
                                       QString settingsPath, std::function<QString()> documentPath)
    : m_window(window), m_host(host), m_settingsPath(std::move(settingsPath)),
      m_documentPath(std::move(documentPath)), m_dialog(new QFileDialog(window))
{
    m_dialog->setObjectName(QStringLiteral("ExportDialog"));
    m_dialog->setWindowTitle(tr("Export Sound"));
    // Qt's own chooser, as for the text files: the same look and the same keys.
    m_dialog->setOption(QFileDialog::DontUseNativeDialog);
    m_dialog->setAcceptMode(QFileDialog::AcceptSave);
    m_dialog->setFileMode(QFileDialog::AnyFile);
    m_dialog->setNameFilters(writableFilters());
    // A name typed without a suffix takes the one of the chosen kind of file.
    QObject::connect(m_dialog, &QFileDialog::filterSelected, m_dialog,
                     [this](const QString &filter) {
                         for (const SoundFormat format : exporting::allSoundFormats()) {
                             if (filter == filterFor(format))
                                 m_dialog->setDefaultSuffix(exporting::formatSuffix(format));
                         }
                     });
    m_dialog->setSizeGripEnabled(true);
    // Qt's chooser gives its lists room for short names only: here each detail of a file
    // takes the width it needs, and the places on the left their names.
    if (auto *details = m_dialog->findChild<QTreeView *>(QStringLiteral("treeView")))
        details->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    if (auto *places = m_dialog->findChild<QListView *>(QStringLiteral("sidebar"))) {
        places->setMinimumWidth(places->sizeHintForColumn(0) + 2 * places->frameWidth() +
                                places->verticalScrollBar()->sizeHint().width());
    }

    describeComboValues(m_dialog);

    const std::optional<SoundFormat> format = PracticeSettings(m_settingsPath).exportFormat();
    selectFormat(format && exporting::canWrite(*format, keying::ToneRenderer::kDefaultSampleRate)
                     ? *format
                     : SoundFormat::OggVorbis);
}

void ExportSoundCommand::selectFormat(SoundFormat format)
{
    m_dialog->selectNameFilter(filterFor(format));
    m_dialog->setDefaultSuffix(exporting::formatSuffix(format));
}

void ExportSoundCommand::remember(const QString &path, SoundFormat format) const
{
    PracticeSettings(m_settingsPath).setExport(QFileInfo(path).absolutePath(), format);
}

QString ExportSoundCommand::chooseFile()
{
    const QString document = m_documentPath ? m_documentPath() : QString();
    const QString folder = PracticeSettings(m_settingsPath).exportFolder();
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        m_dialog->setDirectory(folder);
    else if (!document.isEmpty())
        m_dialog->setDirectory(QFileInfo(document).absolutePath());
    // The text's own name, as the sound of it.
    if (!document.isEmpty())
        m_dialog->selectFile(QFileInfo(document).completeBaseName() + QLatin1Char('.') +
                             m_dialog->defaultSuffix());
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
    options.conditions = m_conditions;
    const exporting::FormatChoice choice = exporting::chooseFormat(path, options);
    if (!choice.format)
        throw shell::UserError(choice.error);
    options.format = choice.format;
    remember(path, *choice.format);

    // The export runs on a thread of its own: the window paints, and Cancel is taken
    // between two pieces of the file, milliseconds apart.
    exporting::ExportJob job(text, path, options);
    // A short text is written before a progress window would be worth showing.
    if (!job.waitFor(std::chrono::milliseconds(kQuietWaitMs)))
        showProgress(job, QFileInfo(path).fileName());
    const exporting::ExportResult &result = job.result();
    if (result.outcome == exporting::ExportResult::Outcome::Failed)
        throw shell::UserError(result.error);
}

void ExportSoundCommand::showProgress(exporting::ExportJob &job, const QString &fileName)
{
    QProgressDialog progress(m_window);
    progress.setObjectName(QStringLiteral("ExportProgress"));
    progress.setWindowTitle(tr("Export Sound"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.setRange(0, kProgressSteps);
    progress.setCancelButtonText(tr("Cancel"));
    // A screen reader hears the length once it is known, then each quarter written.
    auto *announcer = new Announcer(&progress);
    int quartersSaid = -1;
    // The dialog's own modal loop runs until the job has ended or is cancelled.
    QTimer poll;
    const auto update = [&] {
        if (job.isFinished()) {
            progress.accept();
            return;
        }
        const std::int64_t total = job.totalMs();
        if (total == 0) {
            progress.setLabelText(tr("Measuring the text for %1...").arg(fileName));
            return;
        }
        const std::int64_t written = std::min(job.writtenMs(), total);
        progress.setLabelText(tr("Writing %1: %2 of %3 of sound")
                                  .arg(fileName, clockTime(written), clockTime(total)));
        progress.setValue(static_cast<int>(written * kProgressSteps / total));
        const auto quarters = static_cast<int>(written * 4 / total);
        if (quartersSaid < 0) {
            announcer->announce(tr("Writing %1, %2 of sound.").arg(fileName, clockTime(total)));
        } else if (quarters > quartersSaid && quarters < 4) {
            announcer->announce(tr("%1 % written.").arg(quarters * 25));
        }
        quartersSaid = std::max(quartersSaid, quarters);
    };
    QObject::connect(&poll, &QTimer::timeout, &progress, update);
    QObject::connect(&progress, &QProgressDialog::canceled, &progress, [&] {
        job.cancel();
        progress.reject();
    });
    update();
    poll.start(kPollMs);
    if (!job.isFinished())
        progress.exec();
    // The job has ended; a cancelled one has dropped its file.
    job.wait();
}

} // namespace keyloft::app
