/*
 * Exports the memo's text to a sound file through the real menu action and checks the progress
 * window, the file dialog and the files left on disk. Each test puts a text into the window, sets
 * up a ModalScript and only then triggers the action, since the script has to deal with the modal
 * windows that open during the call. What the script's callbacks record in local variables is
 * checked once the call has returned.
 */
#include "app/documents/documentactions.h"
#include "app/practicemenu/practicetools.h"
#include "app/widgets/designfonts.h"
#include "modalscript.h"
#include "testfiles.h"
#include "windowfixture.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

// Practice > Export Sound... on the real main window.
class ExportSoundTest : public QObject, protected WindowFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { keyloft::app::installDesignFontFallbacks(); }
    void init() { QVERIFY(openWindow()); }
    void cleanup() { closeWindow(); }

    void longExport_showsTimeWrittenAndCancels();
    void dialog_lastFolderTextsNameAndLastFormat();

private:
    QString dataFile(const QString &name) const { return QDir(m_dataHome->path()).filePath(name); }
    void exportSound() const { child<QAction>(QStringLiteral("mnuExportSound"))->trigger(); }
};

void ExportSoundTest::longExport_showsTimeWrittenAndCancels()
{
    // Hours of sound: minutes of work, were it not cancelled.
    QString text;
    // PARIS with its space is the standard 50-unit word, so 5000 of them last 250 minutes at 20
    // wpm: long enough for a total with hours, which the pattern below demands.
    for (int i = 0; i < 5000; ++i)
        text += QStringLiteral("PARIS ");
    memoAdapter().setText(text);
    memoAdapter().setSelStart(0);
    const QString path = dataFile(QStringLiteral("long.wav"));

    QStringList labels;
    bool cancelled = false;
    bool watching = false;
    ModalScript script({path});
    script.onShown = [&](QWidget *modal) {
        // The cast gives null for the file dialog, which is left to the script's own step.
        auto *progress = qobject_cast<QProgressDialog *>(modal);
        // The waits below run the event loop, and with it the script again.
        if (!progress || watching || cancelled)
            return;
        watching = true;
        // The window is painted and answers while the export runs: its label moves on.
        const QRegularExpression written(QStringLiteral("(\\d+:\\d\\d) of (\\d+:\\d\\d:\\d\\d)"));
        const auto label = [&] { return progress->findChild<QLabel *>()->text(); };
        // Matches a label such as "1:05 of 4:10:00": minutes written, then a total with hours.
        QTRY_VERIFY_WITH_TIMEOUT(written.match(label()).hasMatch(), 10000);
        labels << label();
        QTRY_VERIFY_WITH_TIMEOUT(label() != labels.constFirst(), 10000);
        labels << label();
        // QProgressDialog has no accessor for its cancel button, so it is found by its text.
        for (QPushButton *button : progress->findChildren<QPushButton *>()) {
            if (button->text() == QLatin1String("Cancel")) {
                button->click();
                cancelled = true;
            }
        }
    };
    exportSound();

    // A wait that fails above returns from the lambda alone; this check then ends the test and
    // prints the windows seen.
    QVERIFY2(cancelled, qPrintable(script.seen().join(QLatin1Char('|'))));
    QCOMPARE(labels.size(), 2);
    QVERIFY2(labels.constFirst().startsWith(QStringLiteral("Writing long.wav: ")),
             qPrintable(labels.constFirst()));
    // Cancelled: no file, nor a temporary one.
    QCOMPARE(QDir(m_dataHome->path()).entryList({QStringLiteral("long*")}, QDir::Files),
             QStringList());
}

void ExportSoundTest::dialog_lastFolderTextsNameAndLastFormat()
{
    QVERIFY(QDir(m_dataHome->path()).mkpath(QStringLiteral("texts")));
    // Two folders, so that the dialog's folder shows whether it came from the text or from the
    // last export.
    QVERIFY(QDir(m_dataHome->path()).mkpath(QStringLiteral("sounds")));
    const QString textPath = dataFile(QStringLiteral("texts/lesson one.txt"));
    QVERIFY(testfiles::writeFile(textPath, "PARIS"));
    window().documents().WMDropFiles({textPath});

    // Copied while the dialog is open, to be compared after it has closed.
    struct Seen
    {
        QString folder;
        QString name;
        QString filter;
    };
    const auto look = [](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        return Seen{dialog->directory().absolutePath(),
                    dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->text(),
                    dialog->selectedNameFilter()};
    };
    const QString sounds = dataFile(QStringLiteral("sounds"));
    Seen first;
    {
        // The text's folder and name; FLAC chosen, into another folder.
        ModalScript script([&](QWidget *modal) {
            first = look(modal);
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            dialog->selectNameFilter(QStringLiteral("FLAC (*.flac)"));
            // selectNameFilter() does not emit this signal, as a user's choice would, so it is
            // sent by hand.
            emit dialog->filterSelected(QStringLiteral("FLAC (*.flac)"));
            dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))
                ->setText(QDir(sounds).filePath(QStringLiteral("take")));
            // accept() is protected in QFileDialog but public in QDialog; being virtual, it still
            // runs the file dialog's version.
            static_cast<QDialog *>(dialog)->accept();
        });
        exportSound();
    }
    QCOMPARE(first.folder, dataFile(QStringLiteral("texts")));
    QCOMPARE(first.name, QStringLiteral("lesson one.ogg"));
    // The name was typed as "take", so the suffix follows from the chosen format.
    QVERIFY(QFile::exists(QDir(sounds).filePath(QStringLiteral("take.flac"))));

    // At the next start: the folder and format last chosen, under the text's name.
    createWindow(true);
    window().show();
    window().documents().WMDropFiles({textPath});
    Seen second;
    {
        ModalScript script([&](QWidget *modal) {
            second = look(modal);
            // Closed without accepting: this dialog is only looked at.
            modal->close();
        });
        exportSound();
    }
    // The text still lies in "texts", so "sounds" can only come from the export before the
    // restart.
    QCOMPARE(second.folder, sounds);
    QCOMPARE(second.name, QStringLiteral("lesson one.flac"));
    QCOMPARE(second.filter, QStringLiteral("FLAC (*.flac)"));
    // Kept with the Practice menu's settings, never in the window's.
    const QByteArray practice = testfiles::readFile(m_window->practiceTools().settingsPath());
    QVERIFY2(practice.contains("Format=flac"), practice.constData());
}

QTEST_MAIN(ExportSoundTest)
#include "exportsound_test.moc"
