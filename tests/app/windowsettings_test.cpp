// The settings file through the real main window: start-up reads it into the controls,
// every close writes the controls into it.
#include "app/mainwindow/mainwindow.h"
#include "app/textarea/memoadapter.h"
#include "app/widgets/designfonts.h"
#include "app/widgets/spinedit.h"
#include "keying/virtualclock.h"
#include "modalscript.h"
#include "shell/settings.h"
#include "testfiles.h"
#include "windowfixture.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFontDialog>
#include <QFontInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <unistd.h>

using keyloft::app::MainWindow;
using keyloft::app::MainWindowUi;
using keyloft::app::SpinEdit;
using keyloft::app::WindowHost;
using keyloft::keying::KeyingEvent;
using keyloft::keying::VirtualClock;
using testfiles::readFile;
using testfiles::writeFile;

namespace {

// What the window shows after start-up.
struct Shown
{
    // The defaults describe a start without usable settings, so a plain Shown() serves as an
    // expected value. Two tests fill the struct by position, so the order of the fields matters.
    int pitch = 750;
    int speed = 100;
    int delay = 1;
    bool lowerCase = true;
    bool punctuation = false;
    bool accented = false;
    QString face = QStringLiteral("Courier New");
    int points = 9;
    // The sender's dot length: 190 - speed once the speed change handler has run, 0
    // while it has not (nothing has been sent).
    int dotLength = 0;

    friend bool operator==(const Shown &, const Shown &) = default;
};

using Change = std::function<void(Shown &)>;

// Starts from the defaults, so a data row names only the fields that its lines alter; an empty
// change expects the defaults themselves.
Shown defaultsWith(const Change &change)
{
    Shown shown;
    change(shown);
    return shown;
}

// QCOMPARE finds this through argument-dependent lookup and prints the result when two values
// differ. Qt Test frees the string with delete[], hence the qstrdup copy of the temporary UTF-8
// buffer.
char *toString(const Shown &s)
{
    return qstrdup(QStringLiteral("pitch %1 speed %2 delay %3 case %4 punct %5 accented %6 "
                                  "font \"%7\" %8 pt, dot length %9")
                       .arg(s.pitch)
                       .arg(s.speed)
                       .arg(s.delay)
                       .arg(s.lowerCase)
                       .arg(s.punctuation)
                       .arg(s.accented)
                       .arg(s.face)
                       .arg(s.points)
                       .arg(s.dotLength)
                       .toUtf8()
                       .constData());
}

} // namespace

// Lets a QVariant carry a Change, so that the function itself can be a column of a data table. The
// macro has to stand outside any namespace.
Q_DECLARE_METATYPE(Change)

class WindowSettingsTest : public QObject, protected WindowFixture
{
    Q_OBJECT

private slots:
    // Qt Test calls initTestCase once and init and cleanup around each data row; it pairs a test
    // with its table by the suffix _data.
    void initTestCase();
    void init();
    void cleanup();

    void noFile_defaultsThenFirstCloseWritesNineLines();
    void storedValues_shownClampedAndWrittenBack_data();
    void storedValues_shownClampedAndWrittenBack();
    void changedControls_readBackByNextStart();
    void toneFieldAtClose_writtenAsItReads_data();
    void toneFieldAtClose_writtenAsItReads();
    void close_keepsOtherLinesAndUnknownKeys();
    void unwritableSettings_closeStillWorks_data();
    void unwritableSettings_closeStillWorks();
    void unreadableSettings_defaultsAndNeverWritten_data();
    void unreadableSettings_defaultsAndNeverWritten();
    void closingDuringRun_writesSettingsAtOnce();
    void startUp_makesWindowStateNormal();
    void fontChooser_startsOnShownFaceAndKeepsStoredFace_data();
    void fontChooser_startsOnShownFaceAndKeepsStoredFace();

private:
    // A window on the virtual clock with the settings file at path, started as the
    // program starts it: FormCreate, then shown.
    void start(const QString &path);
    Shown shown() const;

    // One folder for the whole test class; it outlives the windows, so a second start in the same
    // test finds the file that the first one wrote.
    QTemporaryDir m_dir;
    QString m_path;
};

void WindowSettingsTest::initTestCase()
{
    keyloft::app::installDesignFontFallbacks();
}

// Runs before each data row as well. currentTestFunction gives the function's name without the
// row's, so the rows of one table share a path and the file of the row before has to go.
void WindowSettingsTest::init()
{
    QVERIFY(m_dir.isValid());
    m_path = m_dir.filePath(QStringLiteral("%1.ini").arg(QTest::currentTestFunction()));
    QFile::remove(m_path);
}

// Also reached when a check has failed and left the test function early, so no window is carried
// into the next test.
void WindowSettingsTest::cleanup()
{
    closeWindow();
}

// Waits for exposure only; the window need not become active. A test may call this twice: the
// window before is closed first and the new one gets a fresh data folder, so only the settings
// file links the two.
void WindowSettingsTest::start(const QString &path)
{
    QVERIFY(startWindow(path, false));
}

// Asks the running window, not the file, so a comparison covers reading, clamping and the change
// handlers together.
Shown WindowSettingsTest::shown() const
{
    Shown s;
    s.pitch = host().pitchHz();
    s.speed = host().speedPosition();
    s.delay = host().spacingFactor();
    s.lowerCase = host().lowerCaseChecked();
    s.punctuation = host().punctuationChecked();
    s.accented = host().accentedChecked();
    s.face = window().values().textFont().family();
    s.points = window().values().textFont().pointSize();
    s.dotLength = window().session().sender().DotLength();
    return s;
}

// The expected bytes fix the order of the keys and the CRLF line ends as well as the values.
void WindowSettingsTest::noFile_defaultsThenFirstCloseWritesNineLines()
{
    start(m_path);
    // The expected dot length of 0 also shows that starting at the design speed does not run the
    // speed change handler.
    QCOMPARE(shown(), Shown());
    // Starting alone must not create the file; the close does.
    QVERIFY(!QFile::exists(m_path));

    QVERIFY(m_window->close());
    QCOMPARE(readFile(m_path), QByteArray("[Morse]\r\n"
                                          "Freq=750\r\n"
                                          "Speed=100\r\n"
                                          "Delay=1\r\n"
                                          "Case=1\r\n"
                                          "Size=9\r\n"
                                          "Font=Courier New\r\n"
                                          "Punctuation=0\r\n"
                                          "Accented=0\r\n"));
}

// Each row puts its lines under [Morse] and says how the window then differs from the defaults.
// The pitch is held within 100 to 2000 and the speed within 30 to 150; a spacing of 25 becomes 10.
void WindowSettingsTest::storedValues_shownClampedAndWrittenBack_data()
{
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<Change>("expected");
    // 42 characters, so a cut at 31 would show in the comparison.
    const QString longFace = QStringLiteral("Noto Sans Mono Condensed ExtraLight Italic");
    QTest::newRow("Freq 5000") << QByteArray("Freq=5000")
                               << Change([](Shown &s) { s.pitch = 2000; });
    QTest::newRow("Freq 20") << QByteArray("Freq=20") << Change([](Shown &s) { s.pitch = 100; });
    // Text that is no number counts like a missing key: the pitch stays at 750 and not at the
    // lower limit of 100.
    QTest::newRow("Freq abc") << QByteArray("Freq=abc") << Change([](Shown &) {});
    QTest::newRow("Freq empty") << QByteArray("Freq=") << Change([](Shown &) {});
    // Both hexadecimal spellings are read: 3E8 is 3 * 256 + 14 * 16 + 8 = 1000.
    QTest::newRow("Freq 0x3E8") << QByteArray("Freq=0x3E8")
                                << Change([](Shown &s) { s.pitch = 1000; });
    QTest::newRow("Freq $3E8") << QByteArray("Freq=$3E8")
                               << Change([](Shown &s) { s.pitch = 1000; });
    // The dot length follows the clamped speed, not the stored one: 10 becomes 30, and 190 - 30 =
    // 160. Likewise 500 becomes 150, and 190 - 150 = 40.
    QTest::newRow("Speed 10") << QByteArray("Speed=10") << Change([](Shown &s) {
        s.speed = 30;
        s.dotLength = 160;
    });
    QTest::newRow("Speed 500") << QByteArray("Speed=500") << Change([](Shown &s) {
        s.speed = 150;
        s.dotLength = 40;
    });
    // Equal to the design position, so the control does not change and the dot length stays 0,
    // while 120 below gives 190 - 120 = 70.
    QTest::newRow("Speed 100") << QByteArray("Speed=100") << Change([](Shown &) {});
    QTest::newRow("Speed 120") << QByteArray("Speed=120") << Change([](Shown &s) {
        s.speed = 120;
        s.dotLength = 70;
    });
    QTest::newRow("Delay 0") << QByteArray("Delay=0") << Change([](Shown &) {});
    QTest::newRow("Delay 25") << QByteArray("Delay=25") << Change([](Shown &s) { s.delay = 10; });
    QTest::newRow("Case 0") << QByteArray("Case=0")
                            << Change([](Shown &s) { s.lowerCase = false; });
    // Lower case is on by default, so these rows alone cannot tell a number taken as on from a
    // value ignored. The punctuation rows below can, as that switch is off by default: "yes"
    // leaves it off, 2 turns it on.
    QTest::newRow("Case 2") << QByteArray("Case=2") << Change([](Shown &) {});
    QTest::newRow("Case -1") << QByteArray("Case=-1") << Change([](Shown &) {});
    QTest::newRow("Case yes") << QByteArray("Case=yes") << Change([](Shown &) {});
    QTest::newRow("Punctuation yes") << QByteArray("Punctuation=yes") << Change([](Shown &) {});
    QTest::newRow("Punctuation 2, Accented -1")
        << QByteArray("Punctuation=2\r\nAccented=-1") << Change([](Shown &s) {
               s.punctuation = true;
               s.accented = true;
           });
    QTest::newRow("Font empty") << QByteArray("Font=") << Change([](Shown &) {});
    QTest::newRow("Font longer than 31 characters kept whole")
        << ("Font=" + longFace.toUtf8()) << Change([longFace](Shown &s) { s.face = longFace; });
    // The face stands before the size here, the reverse of the order in which the program writes
    // them; both must take effect.
    QTest::newRow("Size 14, then the face")
        << QByteArray("Font=DejaVu Sans Mono\r\nSize=14") << Change([](Shown &s) {
               s.face = QStringLiteral("DejaVu Sans Mono");
               s.points = 14;
           });
    // QFont accepts only point sizes above 0, so for 0 and -3 the 9 points remain.
    QTest::newRow("Size 0 keeps the design size") << QByteArray("Size=0") << Change([](Shown &) {});
    QTest::newRow("Size -3 keeps the design size")
        << QByteArray("Size=-3") << Change([](Shown &) {});
    // The largest 32-bit int is taken over as it is, without an upper limit; the test then draws
    // the window with it.
    QTest::newRow("Size beyond any screen")
        << QByteArray("Size=2147483647") << Change([](Shown &s) { s.points = 2147483647; });
    // The keys come in exactly the reverse of the written order, each with a value other than its
    // default. The last figure is the dot length, 190 - 45 = 145.
    QTest::newRow("every key at once")
        << QByteArray("Accented=1\r\nPunctuation=1\r\nFont=Monospace\r\nSize=12\r\nCase=0\r\n"
                      "Delay=4\r\nSpeed=45\r\nFreq=600")
        << Change([](Shown &s) {
               s = {600, 45, 4, false, true, true, QStringLiteral("Monospace"), 12, 145};
           });
}

// Follows one row through a whole round: file to controls at the start, a drawing of the window,
// then controls to file at the close.
void WindowSettingsTest::storedValues_shownClampedAndWrittenBack()
{
    QFETCH(QByteArray, lines);
    QFETCH(Change, expected);
    QVERIFY(writeFile(m_path, "[Morse]\r\n" + lines + "\r\n"));
    start(m_path);
    const Shown want = defaultsWith(expected);
    QCOMPARE(shown(), want);
    // Drawn without harm, however large the font.
    memoAdapter().setText(QStringLiteral("CQ CQ"));
    // grab() paints the window into a pixmap at once, so the text is drawn in the row's font
    // before the test goes on.
    QVERIFY(!m_window->grab().isNull());

    // The close writes what the controls hold: the clamped values.
    QVERIFY(m_window->close());
    // The loader hands over an out-of-range pitch unchanged, as toneFieldAtClose_writtenAsItReads
    // shows with 3000. A pitch of 2000 here for "Freq 5000" therefore means that the file itself
    // now holds 2000.
    const keyloft::shell::Settings written = keyloft::shell::loadSettings(m_path);
    QCOMPARE(written.freq, want.pitch);
    QCOMPARE(written.speed, want.speed);
    QCOMPARE(written.delay, want.delay);
    QCOMPARE(written.lowerCase, want.lowerCase);
    QCOMPARE(written.punctuation, want.punctuation);
    QCOMPARE(written.accented, want.accented);
    QCOMPARE(written.fontName, want.face);
    QCOMPARE(written.fontSize, want.points);
}

// Gives each setting a value other than its default, closes, and expects a second window to show
// them all.
void WindowSettingsTest::changedControls_readBackByNextStart()
{
    start(m_path);
    // As a user changes them: the tone typed and left, the speed and spacing moved, the
    // switches clicked in the menu, a face chosen.
    auto *tone = child<SpinEdit>(QStringLiteral("spFreq"));
    tone->lineEdit()->setFocus();
    // With the old figure selected, the first digit typed replaces it; otherwise 1234 would be
    // added to the 750.
    tone->lineEdit()->selectAll();
    QTest::keyClicks(tone->lineEdit(), QStringLiteral("1234"));
    window().values().setSpeedPosition(61);
    window().values().setSpacingFactor(7);
    // Each trigger flips its switch: lower case goes from on to off, the other two from off to on.
    child<QAction>(QStringLiteral("mnuLowerCase"))->trigger();
    child<QAction>(QStringLiteral("mnuPunct"))->trigger();
    child<QAction>(QStringLiteral("mnuScan"))->trigger();
    // The last letter is a full-width M, which Latin-1 does not have. It must reach the file as
    // the three UTF-8 bytes EF BC AD and come back as the same letter.
    const QString face = QStringLiteral("Liberation Mono for Long Face Names Ｍ");
    setTextFont(face, 17);
    QVERIFY(m_window->close());

    start(m_path);
    // The last figure is the dot length after the speed change handler has run: 190 - 61 = 129.
    QCOMPARE(shown(), (Shown{1234, 61, 7, false, true, true, face, 17, 190 - 61}));
    QVERIFY(readFile(m_path).startsWith("[Morse]\r\nFreq=1234\r\nSpeed=61\r\nDelay=7\r\nCase=0\r\n"
                                        "Size=17\r\nFont=Liberation Mono for Long Face Names "
                                        "\xEF\xBC\xAD\r\nPunctuation=1\r\nAccented=1\r\n"));
}

// "written" is the pitch in the file after the close, "nextStart" the one shown by the window
// after that. They differ when the typed number is out of range: 3000 is stored as typed and
// becomes 2000 only when it is read into the control.
void WindowSettingsTest::toneFieldAtClose_writtenAsItReads_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("written");
    QTest::addColumn<int>("nextStart");
    // Typed and not yet corrected: the focus is still in the field when the window closes.
    QTest::newRow("3000 typed") << "3000" << 3000 << 2000;
    QTest::newRow("50 typed") << "50" << 50 << 100;
    QTest::newRow("1500 typed") << "1500" << 1500 << 1500;
    // A field that does not hold a whole number is written as 100, the lower limit, and not as the
    // 750 it showed before.
    QTest::newRow("emptied") << "" << 100 << 100;
    QTest::newRow("sign alone") << "-" << 100 << 100;
    QTest::newRow("decimal number") << "12.5" << 100 << 100;
    // The prefix <paste> is a mark for the test function and never reaches the field.
    QTest::newRow("pasted word") << "<paste>abc" << 100 << 100;
}

void WindowSettingsTest::toneFieldAtClose_writtenAsItReads()
{
    QFETCH(QString, typed);
    QFETCH(int, written);
    QFETCH(int, nextStart);
    start(m_path);
    auto *tone = child<SpinEdit>(QStringLiteral("spFreq"));
    tone->lineEdit()->setFocus();
    tone->lineEdit()->selectAll();
    // Empties the field first, so that the "emptied" row, which types nothing, is left with no
    // text.
    QTest::keyClick(tone->lineEdit(), Qt::Key_Delete);
    // insert() puts the text in as one piece, as a paste would, where keyClicks sends one key at a
    // time. mid(7) drops the seven characters of the mark.
    if (typed.startsWith(QLatin1String("<paste>")))
        tone->lineEdit()->insert(typed.mid(7));
    else
        QTest::keyClicks(tone->lineEdit(), typed);
    // Makes sure that the raw text still stands in the field, 3000 for instance, before the close
    // has to deal with it.
    QCOMPARE(tone->text(), typed.startsWith(u'<') ? typed.mid(7) : typed);

    QVERIFY(m_window->close());
    QCOMPARE(keyloft::shell::loadSettings(m_path).freq, written);
    start(m_path);
    QCOMPARE(host().pitchHz(), nextStart);
}

void WindowSettingsTest::close_keepsOtherLinesAndUnknownKeys()
{
    // The file mixes what a careless rewrite would lose: comments, the keys Freq and Case in
    // foreign sections, an unknown key, one line ending in LF alone, and a last line with no line
    // end.
    QVERIFY(writeFile(m_path, "; practice settings\r\n"
                              "[Window]\r\n"
                              "Freq=1\r\n"
                              "\r\n"
                              "[Morse]\r\n"
                              "Speaker=1\n"
                              "Speed=120\r\n"
                              "# kept\r\n"
                              "Colour=blue\r\n"
                              "\r\n"
                              "[Other]\r\n"
                              "Case=7"));
    start(m_path);
    QCOMPARE(host().speedPosition(), 120);
    window().values().setPitch(900);

    QVERIFY(m_window->close());
    // Speed is rewritten where it stood. The seven keys that were missing follow the last line of
    // [Morse], ahead of the blank line before [Other], and the remaining bytes are unchanged, down
    // to the single LF and the open last line.
    QCOMPARE(readFile(m_path), QByteArray("; practice settings\r\n"
                                          "[Window]\r\n"
                                          "Freq=1\r\n"
                                          "\r\n"
                                          "[Morse]\r\n"
                                          "Speaker=1\n"
                                          "Speed=120\r\n"
                                          "# kept\r\n"
                                          "Colour=blue\r\n"
                                          "Freq=900\r\n"
                                          "Delay=1\r\n"
                                          "Case=1\r\n"
                                          "Size=9\r\n"
                                          "Font=Courier New\r\n"
                                          "Punctuation=0\r\n"
                                          "Accented=0\r\n"
                                          "\r\n"
                                          "[Other]\r\n"
                                          "Case=7"));
    // The loader knows Speaker, yet a close does not add it to a new file; a line that the user
    // has put in must survive.
    QVERIFY(keyloft::shell::loadSettings(m_path).speakerPath);
}

void WindowSettingsTest::unwritableSettings_closeStillWorks_data()
{
    // What lies at "settings" in a folder "locked" (the file, unless said otherwise), and
    // whether the folder may be written.
    QTest::addColumn<QString>("setting");
    // folderWritable false takes the write permission from the folder; written says whether the
    // new pitch must be in the file after the close.
    QTest::addColumn<bool>("folderWritable");
    QTest::addColumn<bool>("written");
    // In a writable folder the file could still be replaced by renaming another over it. Its own
    // read-only mode must be respected all the same.
    QTest::newRow("read-only file") << "read-only file" << true << false;
    QTest::newRow("read-only folder without the file") << "none" << false << false;
    // The folder takes no temporary file: the file itself is written in place.
    QTest::newRow("read-only folder, writable file") << "file" << false << true;
    QTest::newRow("a folder in place of the file") << "folder" << true << false;
    // The path then leads through a regular file, so it can be neither read nor created.
    QTest::newRow("a file in place of its folder") << "file in place of folder" << true << false;
}

// Sets up the obstacle, starts on it, changes the pitch and closes. The window must go without a
// message box, and the folder must hold just what the row allows.
void WindowSettingsTest::unwritableSettings_closeStillWorks()
{
    QFETCH(QString, setting);
    QFETCH(bool, folderWritable);
    QFETCH(bool, written);
    if ((setting == QLatin1String("read-only file") || !folderWritable) && ::geteuid() == 0)
        QSKIP("file permissions do not bind the superuser");
    const QByteArray stored = "[Morse]\r\nFreq=900\r\n";
    const QString folder = m_dir.filePath(QStringLiteral("locked"));
    const QString settings = folder + QStringLiteral("/settings");
    QVERIFY(QDir().mkpath(folder));
    // Set up before the permissions are narrowed, so that a failed check also restores them.
    // Without write and search permission the folder could not be emptied, and the next row uses
    // the same name.
    const auto unlock = qScopeGuard([&] {
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner);
        QDir(folder).removeRecursively();
    });
    QString path = settings;
    if (setting == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(settings));
    } else if (setting == QLatin1String("file in place of folder")) {
        QVERIFY(writeFile(settings, stored));
        path = settings + QStringLiteral("/keyloft.ini");
    } else if (setting != QLatin1String("none")) {
        QVERIFY(writeFile(settings, stored));
        if (setting == QLatin1String("read-only file"))
            QVERIFY(QFile::setPermissions(settings, QFileDevice::ReadOwner));
    }
    // Done last, because nothing can be created in the folder from here on. Read and search
    // permission stay, so a file in it can still be opened.
    if (!folderWritable)
        QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    // True for the read-only and the writable file, whose stored 900 must be shown; the other rows
    // show the default 750.
    const bool fileThere = QFileInfo(path).isFile();

    start(path);
    QCOMPARE(host().pitchHz(), fileThere ? 900 : 750);
    // Neither the stored 900 nor the default 750, so the file tells whether the close wrote it.
    window().values().setPitch(1200);

    // No modal window is expected: a failed write stays silent, and the list of those seen must be
    // empty.
    ModalScript boxes({});
    QVERIFY(m_window->close());
    QVERIFY(!m_window->isVisible());
    QCOMPARE(boxes.seen(), QStringList());
    // Nothing torn and no temporary file left beside it.
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             setting == QLatin1String("none") ? QStringList() : QStringList{"settings"});
    // The order counts: the writable file is both there and written, so "written" has to be asked
    // before "fileThere". For "none" the empty folder listing above has said everything.
    if (setting == QLatin1String("folder"))
        QVERIFY(QFileInfo(settings).isDir());
    else if (written)
        QVERIFY(readFile(settings).startsWith("[Morse]\r\nFreq=1200\r\nSpeed=100\r\n"));
    else if (fileThere || setting == QLatin1String("file in place of folder"))
        QCOMPARE(readFile(settings), stored);
}

// What cannot be read whole, or is no regular file, starts the window with the defaults,
// without waiting for a FIFO's writer or reading a device without end, and is never
// written: the lines of a file the user cannot read now are not lost.
void WindowSettingsTest::unreadableSettings_defaultsAndNeverWritten_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("unreadable file") << "unreadable file";
    QTest::newRow("read error") << "read error";
    QTest::newRow("FIFO") << "FIFO";
    QTest::newRow("symlink to /dev/zero") << "symlink to /dev/zero";
}

void WindowSettingsTest::unreadableSettings_defaultsAndNeverWritten()
{
    QFETCH(QString, kind);
    if (kind == QLatin1String("unreadable file") && ::geteuid() == 0)
        QSKIP("file permissions do not bind the superuser");
    // The pitch of 900 differs from the default, so a start that did take something from the file
    // would show it.
    const QByteArray stored = "; my practice settings\r\n"
                              "[Window]\r\n"
                              "Left=40\r\n"
                              "\r\n"
                              "[Morse]\r\n"
                              "Freq=900\r\n";
    if (kind == QLatin1String("unreadable file")) {
        QVERIFY(writeFile(m_path, stored));
        // Only reading is barred. A close that tried to write would succeed, so the unchanged
        // bytes at the end show that the program held back by itself.
        QVERIFY(QFile::setPermissions(m_path, QFileDevice::WriteOwner));
    } else if (kind == QLatin1String("read error")) {
        // A regular file whose first read fails: the start of the address space.
        QVERIFY(QFile::link(QStringLiteral("/proc/self/mem"), m_path));
    } else if (kind == QLatin1String("FIFO")) {
        // Opening a FIFO for reading normally blocks until a writer comes, and none does here; a
        // start that waited would hang the test.
        QVERIFY(testfiles::makeFifo(m_path));
    } else {
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), m_path));
    }
    // Noted before the start and compared after the close, to catch a link or FIFO that was
    // replaced by a regular file.
    const QString entry = testfiles::entryKind(m_path);
    // Removes the entry itself; for a symbolic link that is the link and not its target.
    const auto remove = qScopeGuard([&] { QFile::remove(m_path); });

    start(m_path);
    QCOMPARE(shown(), Shown());
    window().values().setPitch(1200);
    ModalScript boxes({});
    QVERIFY(m_window->close());
    QVERIFY(!m_window->isVisible());
    QCOMPARE(boxes.seen(), QStringList());

    QCOMPARE(testfiles::entryKind(m_path), entry);
    if (kind == QLatin1String("unreadable file")) {
        // The test needs read permission back before it can compare the contents.
        QVERIFY(QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        QCOMPARE(readFile(m_path), stored);
    }
}

// Closes from within the run's own event processing and reads the file on the spot, while the
// window is still up and the run still active.
void WindowSettingsTest::closingDuringRun_writesSettingsAtOnce()
{
    start(m_path);
    // Differs from the design speed, so the file shows that the controls' present values were
    // written.
    window().values().setSpeedPosition(120);
    QByteArray fileAtClose;
    bool shownAfterClose = false;
    bool runActiveAfterClose = false;
    m_clock->onEvent = [&](const KeyingEvent &e) {
        // shownAfterClose also serves as the mark that the close has been done: once it is true,
        // later events pass by. Two characters in the text make sure that the run is under way.
        if (e.kind != KeyingEvent::Kind::Events || shownAfterClose || host().textLength() < 2)
            return;
        m_window->close();
        shownAfterClose = m_window->isVisible();
        runActiveAfterClose = window().session().runs().isRunActive();
        fileAtClose = readFile(m_path);
    };
    // The click returns only when the run is over, so it is made from inside the event loop; the
    // window's end then finishes exec().
    QTimer::singleShot(0, m_window.get(), [this] {
        QTest::mouseClick(child<QPushButton>(QStringLiteral("btnLetters")), Qt::LeftButton);
    });

    QCOMPARE(QApplication::exec(), 0);

    // Written while the run was still sending, before the window went.
    QVERIFY(shownAfterClose);
    QVERIFY(runActiveAfterClose);
    QVERIFY2(fileAtClose.startsWith("[Morse]\r\nFreq=750\r\nSpeed=120\r\n"), fileAtClose);
    QVERIFY(!m_window->isVisible());
    QVERIFY(!window().session().runs().isRunActive());
    // The end of the run must leave the file as the close wrote it.
    QCOMPARE(readFile(m_path), fileAtClose);
}

void WindowSettingsTest::startUp_makesWindowStateNormal()
{
    createWindow();
    // Set before FormCreate, which has to undo it. The test calls FormCreate itself, as start()
    // would make a new window and lose this state.
    m_window->setWindowState(Qt::WindowMaximized);
    m_window->FormCreate(m_path, keyloft::shell::loadSettings(m_path));
    // Masked to these two flags, so that others, such as the active state, do not matter.
    QCOMPARE(m_window->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized),
             Qt::WindowStates());
}

// The missing face stands for a settings file from a machine with other fonts: its name must
// survive both OK and Cancel.
void WindowSettingsTest::fontChooser_startsOnShownFaceAndKeepsStoredFace_data()
{
    QTest::addColumn<QString>("face");
    QTest::addColumn<bool>("ok");

    QTest::newRow("design face, OK") << "Courier New" << true;
    QTest::newRow("missing face, OK") << "Keyloft Missing Face" << true;
    QTest::newRow("missing face, Cancel") << "Keyloft Missing Face" << false;
    QTest::newRow("installed face, OK") << "DejaVu Sans Mono" << true;
}

// The chooser lists installed faces only. Started on a name that it does not list, it
// would fall back to a proportional face, and OK would set that.
void WindowSettingsTest::fontChooser_startsOnShownFaceAndKeepsStoredFace()
{
    QFETCH(QString, face);
    QFETCH(bool, ok);
    writeFile(m_path, QStringLiteral("[Morse]\r\nSize=11\r\nFont=%1\r\n").arg(face).toLatin1());
    start(m_path);
    const QFont before = window().values().textFont();
    // QFont keeps the name that was asked for, while QFontInfo tells the face really used. For the
    // missing face the two differ, and the checks below rely on that.
    QCOMPARE(before.family(), face);
    const QFontInfo shownBefore(before);
    // A precondition: the face shown must be fixed in pitch, or a fallback to a proportional one
    // could not be told apart.
    QVERIFY(shownBefore.fixedPitch());

    QFont offered;
    // Called while the chooser is open inside trigger() below, so "offered" is filled by the time
    // that call returns.
    ModalScript onModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<QFontDialog *>(modal);
        QVERIFY(dialog);
        offered = dialog->currentFont();
        if (ok)
            dialog->accept();
        else
            dialog->reject();
    });
    child<QAction>(QStringLiteral("mnuFont"))->trigger();

    // The chooser must open on the face really shown, which is installed, and not on the stored
    // name.
    QCOMPARE(QFontInfo(offered).family(), shownBefore.family());
    QCOMPARE(offered.pointSize(), 11);
    // In the face's own style names ("Book" for DejaVu's regular).
    QCOMPARE(offered.italic(), before.italic());
    QCOMPARE(offered.bold(), before.bold());
    // OK without a new choice leaves the font as it was, stored name included, just as Cancel
    // does.
    QCOMPARE(window().values().textFont(), before);
    QCOMPARE(QFontInfo(window().values().textFont()).family(), shownBefore.family());
    QVERIFY(m_window->close());
    const QByteArray written = readFile(m_path);
    // The close must write the stored name back, not that of the face standing in for it.
    QVERIFY2(written.contains(QStringLiteral("Font=%1\r\n").arg(face).toLatin1()),
             written.constData());
    QVERIFY(written.contains("Size=11\r\n"));
}

// Q_OBJECT is used in a .cpp file here, so the output of moc has to be included after the class.
QTEST_MAIN(WindowSettingsTest)
#include "windowsettings_test.moc"
