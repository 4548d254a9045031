// Export Sound of a long text in the real main window: how soon Cancel ends it, and
// how long the window's event loop is kept from painting while it runs.
//
// A text of 4.2 MB (about 900 hours at speed 100) is exported to Ogg Vorbis through
// Practice > Export Sound...; Cancel is pressed at several points, from the first
// moments (while the text is measured) to well into the writing. The latency is from
// the click to the command's return, by which time the file has been dropped. The
// longest pause of the event loop is the largest gap between two ticks of a 5 ms timer
// from the file dialog's OK to the end of the export.
#include "app/mainwindow/mainwindow.h"
#include "app/textarea/memoadapter.h"
#include "keying/virtualclock.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>

using namespace keyloft;

namespace {

constexpr qsizetype kTextBytes = 4'200'000;

// Lines of 60 characters of words and groups, as a long lesson text.
QString longText()
{
    const QString words = QStringLiteral("THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG 1234567890 "
                                         "CQ CQ DE TEST PARIS 73 ");
    QString text;
    text.reserve(kTextBytes + 100);
    qsizetype at = 0;
    while (text.size() < kTextBytes) {
        for (int column = 0; column < 60; ++column)
            text += words.at(at++ % words.size());
        text += QStringLiteral("\r\n");
    }
    return text;
}

struct Try
{
    qint64 cancelAtMs = 0; // after the command started
    qint64 latencyMs = -1;
    qint64 longestPauseMs = 0;
    QString label;
};

Try exportAndCancel(app::MainWindow &window, const QString &path, qint64 cancelAtMs)
{
    Try result;
    result.cancelAtMs = cancelAtMs;
    QElapsedTimer sinceStart;
    QElapsedTimer sinceCancel;
    QElapsedTimer sinceTick;
    // Works the file dialog, then presses Cancel once the time has come.
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        if (sinceTick.isValid())
            result.longestPauseMs = std::max(result.longestPauseMs, sinceTick.restart());
        else
            sinceTick.start();
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *dialog = qobject_cast<QFileDialog *>(modal)) {
            dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(path);
            static_cast<QDialog *>(dialog)->accept();
            // From here on the window must paint: the pause counts from the accept.
            sinceStart.start();
            sinceTick.start();
            result.longestPauseMs = 0;
            return;
        }
        if (!sinceStart.isValid() || sinceCancel.isValid() || sinceStart.elapsed() < cancelAtMs)
            return;
        auto *progress = window.findChild<QProgressDialog *>(QStringLiteral("ExportProgress"));
        if (!progress || !progress->isVisible())
            return;
        for (QAbstractButton *button : progress->findChildren<QAbstractButton *>()) {
            if (button->text() == QLatin1String("Cancel")) {
                result.label = progress->labelText();
                sinceCancel.start();
                button->click();
                return;
            }
        }
    });
    driver.start(5);
    window.findChild<QAction *>(QStringLiteral("mnuExportSound"))->trigger();
    if (sinceCancel.isValid())
        result.latencyMs = sinceCancel.elapsed();
    return result;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The Practice menu's files go into a folder of the benchmark's own.
    QTemporaryDir data;
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    QApplication application(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    keying::VirtualClock clock;
    app::MainWindow window(clock, &clock);
    window.show();
    window.host().memo().setText(longText());
    window.host().memo().setSelStart(0);
    QApplication::processEvents();

    const QString path = QDir(data.path()).filePath(QStringLiteral("lesson.ogg"));
    qint64 worstLatency = 0;
    qint64 worstPause = 0;
    for (const qint64 at : {300, 1000, 2000, 5000, 10000}) {
        const Try run = exportAndCancel(window, path, at);
        std::printf("cancel at %5lld ms: %lld ms (%s)\n", static_cast<long long>(at),
                    static_cast<long long>(run.latencyMs), qPrintable(run.label));
        if (run.latencyMs < 0 || QFile::exists(path)) {
            std::printf("the export was not cancelled\n");
            return 1;
        }
        worstLatency = std::max(worstLatency, run.latencyMs);
        worstPause = std::max(worstPause, run.longestPauseMs);
    }
    std::printf("export cancel latency: max %lld ms\n", static_cast<long long>(worstLatency));
    std::printf("event loop pause during export: max %lld ms\n",
                static_cast<long long>(worstPause));
    return 0;
}
