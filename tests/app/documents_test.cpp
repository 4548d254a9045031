// The text area as a document through the real main window: New, Open..., Save As...
// and the drop handler, with their prompts, file dialogs and error boxes, on real
// files in a temporary folder.
#include "app/documents/documentactions.h"
#include "app/mainwindow/mainwindow.h"
#include "app/textarea/memoadapter.h"
#include "app/widgets/designfonts.h"
#include "app/widgets/errorbox.h"
#include "keying/virtualclock.h"
#include "modalscript.h"
#include "testfiles.h"
#include "windowfixture.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <unistd.h>

using keyloft::app::MainWindow;
using keyloft::app::MainWindowUi;
using keyloft::app::runGuarded;
using keyloft::app::WindowHost;
using keyloft::keying::VirtualClock;
using keyloft::shell::TextEncoding;
using testfiles::readFile;
using testfiles::withNul;
using testfiles::writeFile;

namespace {

// What the user typed before the command, and what the file to open holds.
const QString Typed = QStringLiteral("CQ DE K1ABC");
// The file ends its line with LF alone, while the text area gives CR LF, so the 11 bytes here
// become the 12 characters of Loaded. A test that compares the text area with Loaded therefore
// checks the line-end conversion too.
const QByteArray FileBytes = "LOADED\nTEXT";
const QString Loaded = QStringLiteral("LOADED\r\nTEXT");

} // namespace

class DocumentsTest : public QObject, protected WindowFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test calls init() and cleanup() around each data row, not just once per test function.
    void init();
    void cleanup();

    void prompt_isConfirmBoxWithYesDefault();
    void prompts_sideBySide_data();
    void prompts_sideBySide();
    void saveAs_keepsModifiedSoNextNewAsks();
    void dialogs_filterSuffixAndNoQuestions();
    void dialogs_eachRemembersItsLastName();
    void loadErrors_reportedTextKept_data();
    void loadErrors_reportedTextKept();
    void saveErrors_reportedNothingLost_data();
    void saveErrors_reportedNothingLost();
    void loadThenSave_data();
    void loadThenSave();
    void newText_savedInLatin1WhenItFits_data();
    void newText_savedInLatin1WhenItFits();
    void sameText_leavesTextAreaUntouched();

private:
    // The command by the way a user gives it: the File menu's items, or a drop.
    void run(const QString &command, const QStringList &dropped = {});
    // Types text into the text area as a user does, then moves the focus away again.
    void type(const QString &text);
    // A name in the temporary folder, or the placeholders' paths in steps.
    QString path(const QString &name) const { return m_dir->filePath(name); }
    // Takes the list by value and returns the changed copy, so the caller's row data keeps its
    // placeholders.
    QStringList withPaths(QStringList steps) const;
    QPlainTextEdit *memoEdit() const { return m_window->findChild<QPlainTextEdit *>("Memo"); }

    // Null except between init() and cleanup(); path() dereferences it, so path() must not be
    // called from a _data function or from initTestCase().
    std::unique_ptr<QTemporaryDir> m_dir;
};

void DocumentsTest::initTestCase()
{
    // Done once, before the first init() builds a window, so that the fallbacks are in place for
    // each window of the run.
    keyloft::app::installDesignFontFallbacks();
}

void DocumentsTest::init()
{
    // A new folder for each row: a saved.txt left by one row would otherwise upset the
    // QFile::exists checks of the next.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(writeFile(path(QStringLiteral("in.txt")), FileBytes));
    // Only in.txt is written beforehand; keyloft.ini is a path in the new folder at which nothing
    // exists yet.
    QVERIFY(startWindow(path(QStringLiteral("keyloft.ini"))));
}

void DocumentsTest::cleanup()
{
    // The window goes first, because destroying the QTemporaryDir deletes the folder with
    // everything in it, including the place of the ini path the window was started with.
    closeWindow();
    m_dir.reset();
}

// Callers check text, flags and files straight after this call, so they rely on the command and
// its modal boxes having finished when it returns. A ModalScript that is to answer those boxes
// must exist before the call.
void DocumentsTest::run(const QString &command, const QStringList &dropped)
{
    // A drop has no menu action, so its handler is called directly, inside runGuarded. Otherwise
    // the command plus "1" is the object name of the action: "SaveAs" triggers SaveAs1. The name
    // must match an action, since the result of findChild is used unchecked, and the dropped files
    // are then ignored.
    if (command == QLatin1String("Drop"))
        runGuarded(m_window.get(), [&] { m_window->documents().WMDropFiles(dropped); });
    else
        m_window->findChild<QAction *>(command + QStringLiteral("1"))->trigger();
}

void DocumentsTest::type(const QString &text)
{
    // Key events change the document as an edit, which sets the modified flag that the prompts
    // depend on. The focus ends on btnStop so that a test can tell whether a command moved it back
    // to the text area.
    memoEdit()->setFocus();
    QTest::keyClicks(memoEdit(), text);
    m_window->findChild<QPushButton *>(QStringLiteral("btnStop"))->setFocus();
}

QStringList DocumentsTest::withPaths(QStringList steps) const
{
    // Only a step wrapped in angle brackets is a file name: "<saved.txt>" has 11 characters, so
    // mid(1, 9) gives saved.txt, which becomes a full path. Answers such as "Yes" or "cancel" pass
    // through unchanged.
    for (QString &step : steps) {
        if (step.startsWith(u'<') && step.endsWith(u'>'))
            step = path(step.mid(1, step.size() - 2));
    }
    return steps;
}

void DocumentsTest::prompt_isConfirmBoxWithYesDefault()
{
    type(Typed);
    QString title, text, yes, no, cancel;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool yesDefault = false, escapeCancels = false;
    // Answering Cancel ends the command at the prompt, so no save dialog follows that the script
    // would have to answer.
    ModalScript script({QStringLiteral("Cancel")});
    // The box is read while it is shown and compared after run() has returned. QVERIFY in a lambda
    // leaves only the lambda, so if the modal is no message box, or none appears, the starting
    // values stay and the comparisons below fail.
    script.onShown = [&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        QVERIFY(box);
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        yes = box->button(QMessageBox::Yes)->text();
        no = box->button(QMessageBox::No)->text();
        cancel = box->button(QMessageBox::Cancel)->text();
        // Both buttons were already used through their pointers above, so a box without a default
        // or escape button gives false here, not a match of null with null.
        yesDefault = box->defaultButton() == box->button(QMessageBox::Yes);
        escapeCancels = box->escapeButton() == box->button(QMessageBox::Cancel);
    };
    run(QStringLiteral("New"));
    QCOMPARE(title, QStringLiteral("Confirm"));
    QCOMPARE(text, QStringLiteral("Save Text?"));
    QCOMPARE(icon, QMessageBox::Question);
    QCOMPARE(QStringList({yes, no, cancel}), QStringList({"&Yes", "&No", "Cancel"}));
    QVERIFY(yesDefault);
    QVERIFY(escapeCancels);
}

// Changed text (typed), then a command and its answers: what is saved, what the text
// area holds afterwards, and whether it still counts as changed.
void DocumentsTest::prompts_sideBySide_data()
{
    // steps and seen run in parallel, one answer for each modal in the order shown. A message box
    // is seen as "title: text", a file dialog as its object name. text, modified and saved
    // describe the state after the command.
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("seen");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("modified");
    QTest::addColumn<bool>("saved");

    const QString ask = QStringLiteral("Confirm: Save Text?");
    const QString askDrop = QStringLiteral("Confirm: Save Current Text?");
    const QString save = QStringLiteral("SaveDialog1");
    const QString open = QStringLiteral("OpenDialog1");
    const QString saveTo = QStringLiteral("<saved.txt>");
    const QString openIn = QStringLiteral("<in.txt>");
    const QString cancel = QStringLiteral("cancel");
    using L = QStringList;

    // The test types text in this row too and only clears its modified flag, so the empty result
    // shows that New clears unchanged text without asking.
    QTest::newRow("New, unchanged") << "New" << false << L{} << L{} << "" << false << false;
    QTest::newRow("New, Yes, saved")
        << "New" << true << L{"Yes", saveTo} << L{ask, save} << "" << false << true;
    // Enter presses the default button of the prompt, so the rest of the row equals the one for
    // Yes.
    QTest::newRow("New, Enter is Yes, saved")
        << "New" << true << L{"Enter", saveTo} << L{ask, save} << "" << false << true;
    // For New, a cancelled save dialog stops the command: the text stays and still counts as
    // changed. Open and Drop go on in the same case, as their rows below show.
    QTest::newRow("New, Yes, save dialog cancelled")
        << "New" << true << L{"Yes", cancel} << L{ask, save} << Typed << true << false;
    QTest::newRow("New, No") << "New" << true << L{"No"} << L{ask} << "" << false << false;
    QTest::newRow("New, Cancel") << "New" << true << L{"Cancel"} << L{ask} << Typed << true
                                 << false;
    QTest::newRow("New, Escape") << "New" << true << L{"Escape"} << L{ask} << Typed << true
                                 << false;
    // Closing the box counts as its escape button, which is Cancel, so this row ends like the two
    // above.
    QTest::newRow("New, close button")
        << "New" << true << L{"Close"} << L{ask} << Typed << true << false;

    QTest::newRow("Open, unchanged")
        << "Open" << false << L{openIn} << L{open} << Loaded << false << false;
    QTest::newRow("Open, Yes, saved, file opened") << "Open" << true << L{"Yes", saveTo, openIn}
                                                   << L{ask, save, open} << Loaded << false << true;
    // Saving does not clear the modified flag. After Yes the old text is still there while the
    // open dialog is up, so cancelling that dialog leaves it in place and still marked as changed,
    // although saved.txt has been written.
    QTest::newRow("Open, Yes, saved, open dialog cancelled")
        << "Open" << true << L{"Yes", saveTo, cancel} << L{ask, save, open} << Typed << true
        << true;
    // Unlike New, Open carries on after a cancelled save dialog: the open dialog still appears and
    // the file replaces the typed text, which was saved nowhere.
    QTest::newRow("Open, Yes, save dialog cancelled, file opened")
        << "Open" << true << L{"Yes", cancel, openIn} << L{ask, save, open} << Loaded << false
        << false;
    QTest::newRow("Open, No, file opened")
        << "Open" << true << L{"No", openIn} << L{ask, open} << Loaded << false << false;
    // No clears the text before the open dialog appears, so cancelling that dialog leaves an
    // empty, unchanged text area. Compare the row with Yes, where the typed text survives the same
    // cancel.
    QTest::newRow("Open, No, open dialog cancelled")
        << "Open" << true << L{"No", cancel} << L{ask, open} << "" << false << false;
    QTest::newRow("Open, Cancel") << "Open" << true << L{"Cancel"} << L{ask} << Typed << true
                                  << false;
    QTest::newRow("Open, Escape") << "Open" << true << L{"Escape"} << L{ask} << Typed << true
                                  << false;

    // The file name comes with the drop, so no open dialog is seen in any Drop row.
    QTest::newRow("Drop, unchanged") << "Drop" << false << L{} << L{} << Loaded << false << false;
    QTest::newRow("Drop, Yes, saved")
        << "Drop" << true << L{"Yes", saveTo} << L{askDrop, save} << Loaded << false << true;
    // As with Open, the cancelled save dialog does not stop the load: the typed text is replaced
    // without having been saved.
    QTest::newRow("Drop, Yes, save dialog cancelled")
        << "Drop" << true << L{"Yes", cancel} << L{askDrop, save} << Loaded << false << false;
    QTest::newRow("Drop, No") << "Drop" << true << L{"No"} << L{askDrop} << Loaded << false
                              << false;
    QTest::newRow("Drop, Cancel") << "Drop" << true << L{"Cancel"} << L{askDrop} << Typed << true
                                  << false;
    QTest::newRow("Drop, Escape") << "Drop" << true << L{"Escape"} << L{askDrop} << Typed << true
                                  << false;
}

void DocumentsTest::prompts_sideBySide()
{
    // The names given to QFETCH must match the addColumn names of the _data function, and the
    // types must match as well.
    QFETCH(QString, command);
    QFETCH(bool, changed);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, seen);
    QFETCH(QString, text);
    QFETCH(bool, modified);
    QFETCH(bool, saved);
    type(Typed);
    if (!changed)
        memoAdapter().setModified(false);

    // The boxes appear while run() is still executing, so the script has to be set up first.
    ModalScript script(withPaths(steps));
    // Only the first dropped file counts.
    run(command, {path(QStringLiteral("in.txt")), path(QStringLiteral("other.txt"))});

    // Compares the whole list, so a modal too many, too few or out of order fails the row; for
    // rows with an empty list it proves that nothing was shown.
    QCOMPARE(script.seen(), seen);
    QCOMPARE(memoAdapter().text(), text);
    QCOMPARE(memoAdapter().isModified(), modified);
    const QString savedFile = path(QStringLiteral("saved.txt"));
    QCOMPARE(QFile::exists(savedFile), saved);
    if (saved)
        QCOMPARE(readFile(savedFile), Typed.toLatin1());
    // A drop that loads gives the text area the input focus; nothing else takes it.
    const bool focusText = command == QLatin1String("Drop") && text == Loaded;
    // For example, "Drop, Cancel" keeps the typed text, so the focus must still be on btnStop,
    // where type() left it. The text decides whether the drop loaded, which works only as long as
    // Typed and Loaded differ. QWidget::focusWidget() also answers for a window that is not
    // active.
    QCOMPARE(m_window->focusWidget() == memoEdit(), focusText);
}

void DocumentsTest::saveAs_keepsModifiedSoNextNewAsks()
{
    type(Typed);
    {
        // The braces destroy this script before the next one is created, so that only one exists
        // at a time.
        ModalScript script({path(QStringLiteral("saved.txt"))});
        run(QStringLiteral("SaveAs"));
        QCOMPARE(script.seen(), QStringList{"SaveDialog1"});
    }
    QCOMPARE(readFile(path(QStringLiteral("saved.txt"))), Typed.toLatin1());
    QCOMPARE(memoAdapter().text(), Typed);
    QVERIFY(memoAdapter().isModified());

    // The file is already saved, yet New asks again, because Save As left the modified flag set.
    // Cancel then keeps the text for the last check.
    ModalScript script({QStringLiteral("Cancel")});
    run(QStringLiteral("New"));
    QCOMPARE(script.seen(), QStringList{"Confirm: Save Text?"});
    QCOMPARE(memoAdapter().text(), Typed);
}

void DocumentsTest::dialogs_filterSuffixAndNoQuestions()
{
    auto &documents = m_window->documents();
    // The settings in this loop must hold for both dialogs. AnyFile on the open dialog is what
    // lets a name be accepted when no such file exists, so that the failure comes from loading and
    // not from the dialog.
    for (QFileDialog *dialog : {documents.openDialog().dialog(), documents.saveDialog().dialog()}) {
        QCOMPARE(dialog->nameFilters(), QStringList{"Text Files (*.txt)"});
        QCOMPARE(dialog->defaultSuffix(), QStringLiteral("txt"));
        QVERIFY(dialog->testOption(QFileDialog::DontConfirmOverwrite));
        QCOMPARE(dialog->fileMode(), QFileDialog::AnyFile);
    }
    QCOMPARE(documents.openDialog().dialog()->acceptMode(), QFileDialog::AcceptOpen);
    QCOMPARE(documents.saveDialog().dialog()->acceptMode(), QFileDialog::AcceptSave);

    // A name typed without an extension gets .txt; an existing file is replaced without
    // a question.
    QVERIFY(writeFile(path(QStringLiteral("notes.txt")), "an older and longer text"));
    memoAdapter().setText(Typed);
    {
        ModalScript script({path(QStringLiteral("notes"))});
        run(QStringLiteral("SaveAs"));
        QCOMPARE(script.seen(), QStringList{"SaveDialog1"});
    }
    // The old content was longer than the new text, so a save that overwrote it without truncating
    // would leave a tail and fail here.
    QCOMPARE(readFile(path(QStringLiteral("notes.txt"))), Typed.toLatin1());
    QVERIFY(!QFile::exists(path(QStringLiteral("notes"))));

    // The open dialog takes a name without an extension the same way, and one of a
    // file that does not exist: the open then fails with the open error.
    QVERIFY(writeFile(path(QStringLiteral("lesson.txt")), FileBytes));
    {
        // Only the open dialog is expected in the script, so this step relies on setText() above
        // not marking the text as changed; otherwise the save prompt would come first.
        ModalScript script({path(QStringLiteral("lesson"))});
        run(QStringLiteral("Open"));
        QCOMPARE(script.seen(), QStringList{"OpenDialog1"});
    }
    QCOMPARE(memoAdapter().text(), Loaded);
    {
        // Two steps, because the error box that follows the accepted dialog needs an answer as
        // well.
        ModalScript script({path(QStringLiteral("absent.txt")), QStringLiteral("ok")});
        run(QStringLiteral("Open"));
        // value() gives an empty string for an index past the end, so a missing modal fails the
        // check instead of stopping on an out-of-range access.
        QCOMPARE(script.seen().value(0), QStringLiteral("OpenDialog1"));
        QVERIFY(script.seen().value(1).startsWith(QStringLiteral("Error: Cannot open file")));
    }
}

void DocumentsTest::dialogs_eachRemembersItsLastName()
{
    auto &documents = m_window->documents();
    // Joins the dialog's folder and its name field into one path; filePath() returns a name that
    // is already absolute as it stands. fileNameEdit is a child of Qt's own file dialog, so this
    // needs the dialog not to be a native one.
    const auto offered = [](QFileDialog *dialog) {
        return QDir(dialog->directory())
            .filePath(dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->text());
    };
    QStringList offers;
    const auto note = [&](QWidget *modal) {
        if (auto *dialog = qobject_cast<QFileDialog *>(modal))
            offers.append(dialog->objectName() + u' ' + offered(dialog));
    };
    const QString first = path(QStringLiteral("first.txt"));
    const QString second = path(QStringLiteral("second.txt"));
    const QString in = path(QStringLiteral("in.txt"));
    // Three Save As runs: choose first.txt, cancel, choose second.txt. note records what the
    // dialog offers when it appears, before the step is applied, so each entry reflects the
    // choices of the runs before it.
    for (const QStringList &steps :
         {QStringList{first}, QStringList{QStringLiteral("cancel")}, QStringList{second}}) {
        ModalScript script(steps);
        script.onShown = note;
        run(QStringLiteral("SaveAs"));
    }
    {
        ModalScript script({in});
        script.onShown = note;
        run(QStringLiteral("Open"));
    }
    {
        ModalScript script({QStringLiteral("cancel")});
        script.onShown = note;
        run(QStringLiteral("Open"));
    }
    {
        ModalScript script({QStringLiteral("cancel")});
        script.onShown = note;
        run(QStringLiteral("SaveAs"));
    }
    // Empty at first; then the name last chosen in that dialog, a cancel changing
    // nothing; opening a file does not change what the save dialog offers.
    QCOMPARE(offers.size(), 6);
    // With no name chosen yet the entry is the object name followed by a folder, so only the start
    // and the missing .txt are checked. Entries 1 and 2 both show first.txt: the cancel between
    // them changed nothing, and second.txt, chosen in run 2, turns up only in entry 5.
    QVERIFY2(offers.at(0).startsWith(QStringLiteral("SaveDialog1 ")), qPrintable(offers.at(0)));
    QVERIFY(!offers.at(0).endsWith(QStringLiteral(".txt")));
    QCOMPARE(offers.at(1), QStringLiteral("SaveDialog1 ") + first);
    QCOMPARE(offers.at(2), QStringLiteral("SaveDialog1 ") + first);
    QVERIFY(!offers.at(3).endsWith(QStringLiteral(".txt")));
    QCOMPARE(offers.at(4), QStringLiteral("OpenDialog1 ") + in);
    QCOMPARE(offers.at(5), QStringLiteral("SaveDialog1 ") + second);
    // The last run of each dialog was cancelled, so fileName() too keeps the last accepted name.
    QCOMPARE(documents.saveDialog().fileName(), second);
    QCOMPARE(documents.openDialog().fileName(), in);
}

void DocumentsTest::loadErrors_reportedTextKept_data()
{
    // file names the kind of obstacle that the test function sets up, not a path. An empty reason
    // stands for the capacity message, which carries no file name.
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("text");
    using L = QStringList;
    // Open clears the text area before it loads.
    QTest::newRow("Open, missing file")
        << "Open"
        << "missing" << false << L{"<file>", "ok"} << "No such file or directory"
        << "";
    QTest::newRow("Open, no permission")
        << "Open"
        << "no permission" << false << L{"<file>", "ok"} << "Permission denied"
        << "";
    QTest::newRow("Open, beyond the capacity") << "Open"
                                               << "huge" << false << L{"<file>", "ok"} << ""
                                               << "";
    // A drop keeps the text it held, or the empty text after No.
    QTest::newRow("Drop, missing file")
        << "Drop"
        << "missing" << false << L{"ok"} << "No such file or directory" << Typed;
    QTest::newRow("Drop, a folder") << "Drop"
                                    << "folder" << false << L{"ok"} << "Is a directory" << Typed;
    // The only row with changed text: the prompt comes first, and No clears the text before the
    // load fails, hence the empty result where the other Drop rows keep the typed text.
    QTest::newRow("Drop, a folder, after No")
        << "Drop"
        << "folder" << true << L{"No", "ok"} << "Is a directory"
        << "";
    QTest::newRow("Drop, beyond the capacity") << "Drop"
                                               << "huge" << false << L{"ok"} << "" << Typed;
    // Only regular files are read: nothing waits for a FIFO's writer or reads a device
    // without end.
    QTest::newRow("Drop, a FIFO") << "Drop"
                                  << "FIFO" << false << L{"ok"} << "Invalid argument" << Typed;
    QTest::newRow("Open, a FIFO") << "Open"
                                  << "FIFO" << false << L{"<file>", "ok"} << "Invalid argument"
                                  << "";
    // The link is followed to its target, which is a character device, so it is refused with the
    // same reason as the FIFO.
    QTest::newRow("Drop, a symlink to /dev/zero")
        << "Drop"
        << "device" << false << L{"ok"} << "Invalid argument" << Typed;
}

void DocumentsTest::loadErrors_reportedTextKept()
{
    QFETCH(QString, command);
    QFETCH(QString, file);
    QFETCH(bool, changed);
    QFETCH(QStringList, steps);
    QFETCH(QString, reason);
    QFETCH(QString, text);
    // Root can read a file whatever its permission bits say, so the expected error would not
    // occur.
    if (file == QLatin1String("no permission") && ::geteuid() == 0)
        QSKIP("file permissions do not bind the superuser");
    // For "missing" none of the steps below creates anything, so bad.txt simply does not exist.
    const QString name = path(file == QLatin1String("folder") ? QStringLiteral("folder.txt")
                                                              : QStringLiteral("bad.txt"));
    if (file == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(name));
    if (file == QLatin1String("no permission")) {
        QVERIFY(writeFile(name, "x"));
        QVERIFY(QFile::setPermissions(name, QFileDevice::WriteOwner));
    }
    // One character more than the capacity: the smallest text that must be refused.
    if (file == QLatin1String("huge"))
        QVERIFY(writeFile(name, QByteArray(keyloft::shell::MemoCapacity + 1, 'a')));
    if (file == QLatin1String("FIFO"))
        QVERIFY(testfiles::makeFifo(name));
    if (file == QLatin1String("device"))
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), name));
    type(Typed);
    // Typing has set the flag. Clearing it keeps the save prompt away in the rows whose steps do
    // not answer one.
    memoAdapter().setModified(changed);

    steps.replaceInStrings(QStringLiteral("<file>"), name);
    ModalScript script(steps);
    run(command, {name});

    const QString error =
        reason.isEmpty() ? QStringLiteral("Error: Text exceeds memo capacity.")
                         : QStringLiteral("Error: Cannot open file \"%1\". %2.").arg(name, reason);
    // The error is the last modal in each row, after any prompt or open dialog. With a reason it
    // reads, for example: Error: Cannot open file "/.../bad.txt". Permission denied.
    QCOMPARE(script.seen().constLast(), error);
    QCOMPARE(memoAdapter().text(), text);
    // Clearing is a new text; a drop that failed leaves the flag as it was.
    QCOMPARE(memoAdapter().isModified(), false);
}

// Whichever command saves, a file that cannot be written leaves the text and its
// modified flag as they were, and the command goes no further.
void DocumentsTest::saveErrors_reportedNothingLost_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("reason");
    // The folder missing is never created. blocker is made as a plain file, so a path that goes
    // through it fails with a different reason.
    const QString missing = QStringLiteral("missing/out.txt");
    const QString blocked = QStringLiteral("blocker/out.txt");
    using L = QStringList;
    QTest::newRow("Save As, missing folder")
        << "SaveAs" << L{"<target>", "ok"} << missing << "No such file or directory";
    QTest::newRow("Save As, a file in place of the folder")
        << "SaveAs" << L{"<target>", "ok"} << blocked << "Not a directory";
    QTest::newRow("Save As, read-only folder")
        << "SaveAs" << L{"<target>", "ok"} << QStringLiteral("locked/out.txt")
        << "Permission denied";
    // In this row and the two below, the error box must be the last modal: the save failed, so
    // nothing is cleared, no open dialog follows and no file is loaded.
    QTest::newRow("New, Yes: not cleared")
        << "New" << L{"Yes", "<target>", "ok"} << missing << "No such file or directory";
    QTest::newRow("Open, Yes: no open dialog")
        << "Open" << L{"Yes", "<target>", "ok"} << missing << "No such file or directory";
    QTest::newRow("Drop, Yes: nothing loaded")
        << "Drop" << L{"Yes", "<target>", "ok"} << missing << "No such file or directory";
}

void DocumentsTest::saveErrors_reportedNothingLost()
{
    QFETCH(QString, command);
    QFETCH(QStringList, steps);
    QFETCH(QString, target);
    QFETCH(QString, reason);
    const QString name = path(target);
    if (target.startsWith(QLatin1String("locked"))) {
        if (::geteuid() == 0)
            QSKIP("folder permissions do not bind the superuser");
        QVERIFY(QDir().mkpath(path(QStringLiteral("locked"))));
        // Read and execute without write: the folder can be entered, but no file can be created in
        // it.
        QVERIFY(QFile::setPermissions(path(QStringLiteral("locked")),
                                      QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    }
    if (target.startsWith(QLatin1String("blocker")))
        QVERIFY(writeFile(path(QStringLiteral("blocker")), "x"));
    type(Typed);

    steps.replaceInStrings(QStringLiteral("<target>"), name);
    ModalScript script(steps);
    // in.txt exists and could be loaded, so a drop that went on after the failed save would show
    // up as a changed text.
    run(command, {path(QStringLiteral("in.txt"))});

    // One modal per step: had the command gone on to another dialog, the list would be longer than
    // the steps.
    QCOMPARE(script.seen().size(), steps.size());
    QCOMPARE(script.seen().constLast(),
             QStringLiteral("Error: Cannot create file \"%1\". %2.").arg(name, reason));
    QCOMPARE(memoAdapter().text(), Typed);
    QVERIFY(memoAdapter().isModified());
    QVERIFY(!QFileInfo::exists(name));
}

// A file loaded (opened or dropped) and saved again: the text it gives and the bytes it
// is saved as, in the encoding it was read in.
void DocumentsTest::loadThenSave_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("saved");
    // E9 would start a three-byte sequence in UTF-8, but a space follows it, so the bytes are not
    // valid UTF-8 and are read as Latin-1, one character per byte.
    QTest::newRow("Latin-1") << "Open" << QByteArray("Caf\xE9 \xC4\xD6\r\n\xB0")
                             << QStringLiteral("Café ÄÖ\r\n°")
                             << QByteArray("Caf\xE9 \xC4\xD6\r\n\xB0");
    QTest::newRow("UTF-8") << "Drop" << QByteArray("Caf\xC3\xA9 \xE2\x82\xAC\r\n")
                           << QStringLiteral("Café €\r\n")
                           << QByteArray("Caf\xC3\xA9 \xE2\x82\xAC\r\n");
    // Characters the editor would take as paragraph separators stay characters.
    QTest::newRow("UTF-8 paragraph separator and frame marks")
        << "Drop"
        << QByteArray("a\xE2\x80\xA9"
                      "b\xEF\xB7\x90\r\n\xEF\xB7\x91")
        << QStringLiteral("a\u2029b\uFDD0\r\n\uFDD1")
        << QByteArray("a\xE2\x80\xA9"
                      "b\xEF\xB7\x90\r\n\xEF\xB7\x91");
    // Line ends are not restored on saving: 8 bytes with LF come back as 10 bytes with CR LF.
    QTest::newRow("LF only") << "Open" << QByteArray("one\ntwo\n") << "one\r\ntwo\r\n"
                             << QByteArray("one\r\ntwo\r\n");
    QTest::newRow("CR only") << "Drop" << QByteArray("one\rtwo\r") << "one\r\ntwo\r\n"
                             << QByteArray("one\r\ntwo\r\n");
    QTest::newRow("last line without line end")
        << "Open" << QByteArray("one\r\ntwo") << "one\r\ntwo" << QByteArray("one\r\ntwo");
    // Nothing after the NUL reaches the text area, so a save writes only the part before it.
    QTest::newRow("text up to NUL")
        << "Drop" << withNul("ab\ncd\0ef") << "ab\r\ncd" << QByteArray("ab\r\ncd");
    QTest::newRow("empty file") << "Open" << QByteArray() << "" << QByteArray();
    QByteArray binary;
    // Leaves out 0, which ends the text, and CR and LF, which are converted; the other 253 byte
    // values must survive unchanged. The run 7F 80 is not valid UTF-8, so the bytes are read as
    // Latin-1, where each byte is the character of the same number.
    for (int i = 1; i < 256; ++i) {
        if (i != '\r' && i != '\n')
            binary.append(char(i));
    }
    QTest::newRow("binary bytes") << "Drop" << binary << QString::fromLatin1(binary) << binary;
}

void DocumentsTest::loadThenSave()
{
    QFETCH(QString, command);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(QByteArray, saved);
    const QString in = path(QStringLiteral("file.txt"));
    const QString out = path(QStringLiteral("out.txt"));
    QVERIFY(writeFile(in, bytes));
    {
        // Open needs one answer, for its dialog; a drop shows nothing. The window is new and its
        // text unchanged, so no save prompt comes in either case.
        ModalScript script(command == QLatin1String("Open") ? QStringList{in} : QStringList{});
        run(command, {in});
        QCOMPARE(script.seen().size(), command == QLatin1String("Open") ? 1 : 0);
    }
    QCOMPARE(memoAdapter().text(), text);
    QVERIFY(!memoAdapter().isModified());
    {
        ModalScript script({out});
        run(QStringLiteral("SaveAs"));
    }
    QCOMPARE(readFile(out), saved);
}

void DocumentsTest::newText_savedInLatin1WhenItFits_data()
{
    // before tells the test how to prepare the text area: empty for a new window, otherwise a
    // UTF-8 file is dropped first, and a value ending in "New" runs New after it. encoding is what
    // the document reports after the edit and before the save.
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("saved");
    QTest::addColumn<TextEncoding>("encoding");
    QTest::newRow("ASCII") << ""
                           << "CQ" << QByteArray("CQ") << TextEncoding::Latin1;
    QTest::newRow("Latin-1") << "" << QStringLiteral("Café") << QByteArray("Caf\xE9")
                             << TextEncoding::Latin1;
    // The document still reports Latin-1 here, but the euro sign has no Latin-1 byte, so the file
    // is written as UTF-8: E2 82 AC.
    QTest::newRow("beyond Latin-1")
        << "" << QStringLiteral("5 €") << QByteArray("5 \xE2\x82\xAC") << TextEncoding::Latin1;
    // New after a UTF-8 file starts a new text.
    QTest::newRow("after New from a UTF-8 text") << "UTF-8 then New" << QStringLiteral("Café")
                                                 << QByteArray("Caf\xE9") << TextEncoding::Latin1;
    // Typed into a text that came as UTF-8: it stays UTF-8.
    QTest::newRow("added to a UTF-8 text")
        << "UTF-8" << QStringLiteral("é") << QByteArray("\xE2\x82\xAC\xC3\xA9")
        << TextEncoding::Utf8;
}

void DocumentsTest::newText_savedInLatin1WhenItFits()
{
    QFETCH(QString, before);
    QFETCH(QString, typed);
    QFETCH(QByteArray, saved);
    QFETCH(TextEncoding, encoding);
    if (!before.isEmpty()) {
        const QString utf8 = path(QStringLiteral("utf8.txt"));
        QVERIFY(writeFile(utf8, "\xE2\x82\xAC"));
        // No script is needed for the drop or for New: the text is unchanged both times, so
        // neither asks.
        run(QStringLiteral("Drop"), {utf8});
        QCOMPARE(m_window->documents().encoding(), TextEncoding::Utf8);
        if (before.endsWith(QLatin1String("New")))
            run(QStringLiteral("New"));
    }
    // Characters beyond Latin-1 cannot be typed by key events here: inserted as a paste.
    memoEdit()->moveCursor(QTextCursor::End);
    // Inserted at the caret, which was moved to the end, so in the last row the new character
    // follows the loaded euro sign, as the expected bytes require.
    memoEdit()->insertPlainText(typed);
    QVERIFY(memoAdapter().isModified());
    QCOMPARE(m_window->documents().encoding(), encoding);

    const QString out = path(QStringLiteral("out.txt"));
    ModalScript script({out});
    run(QStringLiteral("SaveAs"));
    QCOMPARE(readFile(out), saved);
}

void DocumentsTest::sameText_leavesTextAreaUntouched()
{
    // The same text already there: caret, selection and undo history stay.
    memoAdapter().setText(Loaded);
    memoEdit()->setFocus();
    // Typing a letter and deleting it leaves the same text but an undo history, which the check
    // further down needs. Replacing the text with setPlainText() would wipe that history.
    QTest::keyClick(memoEdit(), Qt::Key_End);
    QTest::keyClicks(memoEdit(), QStringLiteral("S"));
    QTest::keyClick(memoEdit(), Qt::Key_Backspace);
    memoAdapter().setSelStart(2);
    memoAdapter().setSelLength(3);
    // Unchanged as far as saving goes (as after a save), so no prompt.
    memoAdapter().setModified(false);
    // The revision grows with each change to the document, so an equal number afterwards shows
    // that the text was not even replaced by an identical copy.
    const int revision = memoEdit()->document()->revision();

    ModalScript none({});
    // in.txt has LF line ends and the text area CR LF, so the two count as the same only once the
    // file's text has been converted.
    run(QStringLiteral("Drop"), {path(QStringLiteral("in.txt"))});
    QCOMPARE(none.seen(), QStringList());
    QCOMPARE(memoAdapter().text(), Loaded);
    QCOMPARE(memoEdit()->document()->revision(), revision);
    QCOMPARE(memoAdapter().selStart(), 2);
    QCOMPARE(memoAdapter().selLength(), 3);
    QVERIFY(memoEdit()->document()->isUndoAvailable());
    QVERIFY(!memoAdapter().isModified());

    // A different text replaces it, the caret at its start.
    QVERIFY(writeFile(path(QStringLiteral("other.txt")), "OTHER"));
    // The text is still unchanged, so this drop does not ask either.
    run(QStringLiteral("Drop"), {path(QStringLiteral("other.txt"))});
    QCOMPARE(memoAdapter().text(), QStringLiteral("OTHER"));
    QCOMPARE(memoAdapter().selStart(), 0);
    QCOMPARE(memoAdapter().selLength(), 0);
}

// Creates the QApplication that the widgets need and runs the private slots. The moc output is
// included below because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(DocumentsTest)
#include "documents_test.moc"
