#include "shell/inifile.h"
#include "shell/settings.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <unistd.h>

using keyloft::shell::IniFile;
using keyloft::shell::loadSettings;
using keyloft::shell::readSettings;
using keyloft::shell::saveSettings;
using keyloft::shell::Settings;
using testfiles::readFile;
using testfiles::withNul;
using testfiles::writeFile;

namespace keyloft::shell {

char *toString(const Settings &s)
{
    return qstrdup(
        QStringLiteral("Freq=%1 Speed=%2 Delay=%3 Case=%4 Size=%5 Font=\"%6\" "
                       "Punctuation=%7 Accented=%8 Speaker=%9")
            .arg(s.freq)
            .arg(s.speed)
            .arg(s.delay)
            .arg(s.lowerCase)
            .arg(s.fontSize)
            .arg(s.fontName.size() > 40 ? s.fontName.left(40) + QStringLiteral("...") : s.fontName)
            .arg(s.punctuation)
            .arg(s.accented)
            .arg(s.speakerPath)
            .toUtf8()
            .constData());
}

} // namespace keyloft::shell

namespace {

using Change = std::function<void(Settings &)>;

// Sizes of the large files, as QByteArray counts them.
constexpr qsizetype KiB = 1024;
constexpr qsizetype MiB = 1024 * KiB;

Settings defaultsWith(const Change &change)
{
    Settings s;
    change(s);
    return s;
}

// Values unlike the defaults in every key, a face name beyond Latin-1 and longer than 31.
Settings changedSettings()
{
    Settings s;
    s.freq = 3000; // typed into the tone field and not yet corrected
    s.speed = 30;
    s.delay = 10;
    s.lowerCase = false;
    s.fontSize = 72;
    s.fontName = QStringLiteral("Noto Sans Mono CJK JP Extra Condensed Ｍ");
    s.punctuation = true;
    s.accented = true;
    return s;
}

} // namespace

Q_DECLARE_METATYPE(Change)

class SettingsTest : public QObject
{
    Q_OBJECT

private slots:
    void noFile_defaultsAndFirstCloseWritesNineLines()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("keyloft.ini"));
        const Settings loaded = loadSettings(path);
        QCOMPARE(loaded, Settings());
        QCOMPARE(loaded.freq, 750);
        QCOMPARE(loaded.fontName, QStringLiteral("Courier New"));

        QVERIFY(saveSettings(path, loaded));
        QCOMPARE(readFile(path), QByteArray("[Morse]\r\n"
                                            "Freq=750\r\n"
                                            "Speed=100\r\n"
                                            "Delay=1\r\n"
                                            "Case=1\r\n"
                                            "Size=9\r\n"
                                            "Font=Courier New\r\n"
                                            "Punctuation=0\r\n"
                                            "Accented=0\r\n"));
    }

    // What the reader hands to the controls: stored values unclamped, defaults for
    // what cannot be read. The controls then clamp (Freq 5000 shows 2000 and so on).
    void readSettings_storedValues_data()
    {
        QTest::addColumn<QByteArray>("lines");
        QTest::addColumn<Change>("expected");
        QTest::newRow("Freq 5000")
            << QByteArray("Freq=5000") << Change([](Settings &s) { s.freq = 5000; });
        QTest::newRow("Freq 20") << QByteArray("Freq=20")
                                 << Change([](Settings &s) { s.freq = 20; });
        QTest::newRow("Freq abc") << QByteArray("Freq=abc") << Change([](Settings &) {});
        QTest::newRow("Freq empty") << QByteArray("Freq=") << Change([](Settings &) {});
        QTest::newRow("Freq 0x3E8")
            << QByteArray("Freq=0x3E8") << Change([](Settings &s) { s.freq = 1000; });
        QTest::newRow("Freq $3E8")
            << QByteArray("Freq=$3E8") << Change([](Settings &s) { s.freq = 1000; });
        QTest::newRow("Freq beyond 32 bits")
            << QByteArray("Freq=4294968296") << Change([](Settings &) {});
        QTest::newRow("Speed 10") << QByteArray("Speed=10")
                                  << Change([](Settings &s) { s.speed = 10; });
        QTest::newRow("Speed 500")
            << QByteArray("Speed=500") << Change([](Settings &s) { s.speed = 500; });
        QTest::newRow("Speed 100") << QByteArray("Speed=100") << Change([](Settings &) {});
        QTest::newRow("Delay 0") << QByteArray("Delay=0")
                                 << Change([](Settings &s) { s.delay = 0; });
        QTest::newRow("Delay 25") << QByteArray("Delay=25")
                                  << Change([](Settings &s) { s.delay = 25; });
        QTest::newRow("Case 0") << QByteArray("Case=0")
                                << Change([](Settings &s) { s.lowerCase = false; });
        QTest::newRow("Case 2") << QByteArray("Case=2") << Change([](Settings &) {});
        QTest::newRow("Case -1") << QByteArray("Case=-1") << Change([](Settings &) {});
        // Case is checked by default; the unchecked switches show that any integer but 0
        // checks.
        QTest::newRow("Punctuation 2, Accented -1")
            << QByteArray("Punctuation=2\r\nAccented=-1") << Change([](Settings &s) {
                   s.punctuation = true;
                   s.accented = true;
               });
        QTest::newRow("Case yes") << QByteArray("Case=yes") << Change([](Settings &) {});
        QTest::newRow("Punctuation yes")
            << QByteArray("Punctuation=yes") << Change([](Settings &) {});
        QTest::newRow("Accented 1")
            << QByteArray("Accented=1") << Change([](Settings &s) { s.accented = true; });
        QTest::newRow("Font empty")
            << QByteArray("Font=") << Change([](Settings &s) { s.fontName.clear(); });
        QTest::newRow("Font of 40 characters kept whole")
            << QByteArray("Font=" + QByteArray(40, 'F'))
            << Change([](Settings &s) { s.fontName = QString(40, u'F'); });
        QTest::newRow("Font in Latin-1")
            << QByteArray("Font=Caf\xE9")
            << Change([](Settings &s) { s.fontName = QStringLiteral("Café"); });
        QTest::newRow("Size 0") << QByteArray("Size=0")
                                << Change([](Settings &s) { s.fontSize = 0; });
        QTest::newRow("Size -3") << QByteArray("Size=-3")
                                 << Change([](Settings &s) { s.fontSize = -3; });
        QTest::newRow("Speaker 1")
            << QByteArray("Speaker=1") << Change([](Settings &s) { s.speakerPath = true; });
        QTest::newRow("Speaker yes") << QByteArray("Speaker=yes") << Change([](Settings &) {});
    }

    void readSettings_storedValues()
    {
        QFETCH(QByteArray, lines);
        QFETCH(Change, expected);
        const IniFile ini("[Morse]\r\n" + lines + "\r\n");
        QCOMPARE(readSettings(ini), defaultsWith(expected));
    }

    void save_keepsOtherLinesAndNeverWritesSpeaker()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("keyloft.ini"));
        QVERIFY(writeFile(path, "; Keyloft settings\r\n"
                                "[Window]\r\n"
                                "Freq=1\r\n"
                                "\r\n"
                                "[Morse]\r\n"
                                "Speaker=1\r\n"
                                "Speed=120\r\n"
                                "Colour=blue\r\n"
                                "\r\n"
                                "[Other]\r\n"
                                "Case=7\r\n"));
        const Settings before = loadSettings(path);
        QVERIFY(before.speakerPath);
        QCOMPARE(before.speed, 120);

        QVERIFY(saveSettings(path, changedSettings()));
        QCOMPARE(readFile(path),
                 QByteArray("; Keyloft settings\r\n"
                            "[Window]\r\n"
                            "Freq=1\r\n"
                            "\r\n"
                            "[Morse]\r\n"
                            "Speaker=1\r\n"
                            "Speed=30\r\n"
                            "Colour=blue\r\n"
                            "Freq=3000\r\n"
                            "Delay=10\r\n"
                            "Case=0\r\n"
                            "Size=72\r\n"
                            "Font=Noto Sans Mono CJK JP Extra Condensed \xEF\xBC\xAD\r\n"
                            "Punctuation=1\r\n"
                            "Accented=1\r\n"
                            "\r\n"
                            "[Other]\r\n"
                            "Case=7\r\n"));
        Settings expected = changedSettings();
        expected.speakerPath = true;
        QCOMPARE(loadSettings(path), expected);
    }

    // Reading never fails on what a file holds, and whatever it held, the settings the
    // program writes into it read back the same.
    void hostileFile_readsAndRoundTrips_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Change>("expected");

        QByteArray garbage(256 * KiB, Qt::Uninitialized);
        QRandomGenerator random(20240611);
        random.fillRange(reinterpret_cast<quint32 *>(garbage.data()), garbage.size() / 4);
        QTest::newRow("binary garbage") << garbage << Change([](Settings &) {});

        // Keys at both ends of 50 MB of other lines: the whole file is searched.
        QByteArray huge = "[Morse]\r\nFreq=900\r\n";
        const QByteArray filler = "; " + QByteArray(98, 'x') + "\r\n";
        huge.reserve(50 * MiB + 64);
        while (huge.size() < 50 * MiB)
            huge += filler;
        huge += "Speed=120\r\n";
        QTest::newRow("50 MB file") << huge << Change([](Settings &s) {
            s.freq = 900;
            s.speed = 120;
        });

        QTest::newRow("line of 1 MB") << "[Morse]\nFont=" + QByteArray(MiB, 'A') + "\nFreq=900\n"
                                      << Change([](Settings &s) {
                                             s.fontName = QString(2047, u'A');
                                             s.freq = 900;
                                         });
        QTest::newRow("value of 1 MB of blanks and a number")
            << "[Morse]\nFreq=" + QByteArray(MiB, ' ') + "900\n"
            << Change([](Settings &s) { s.freq = 900; });
        QTest::newRow("NUL bytes")
            << withNul("[Morse]\0\r\nFreq=900\0\r\nSpeed=120\r\n\0Delay=3\r\nCase=0\r\n\0")
            << Change([](Settings &s) {
                   s.speed = 120;
                   s.lowerCase = false;
               });
        QTest::newRow("NUL before the header")
            << withNul("\0[Morse]\r\nFreq=900\r\n") << Change([](Settings &) {});
        QTest::newRow("duplicate sections and keys")
            << QByteArray("[Morse]\nFreq=900\nFreq=901\n[Other]\nSpeed=5\n"
                          "[Morse]\nSpeed=120\nFreq=902\n[morse]\nDelay=4\n")
            << Change([](Settings &s) {
                   s.freq = 900;
                   s.speed = 120;
                   s.delay = 4;
               });
        QTest::newRow("no section")
            << QByteArray("Freq=900\r\nSpeed=120\r\n") << Change([](Settings &) {});
        QTest::newRow("only line ends") << QByteArray("\r\r\n\n\r") << Change([](Settings &) {});
        QTest::newRow("empty") << QByteArray() << Change([](Settings &) {});
        QTest::newRow("brackets and equals signs")
            << QByteArray("[]\n[=]\n=\n[Morse\n]Morse[\n[Morse]]\n==\n=900\nFreq==900\n")
            << Change([](Settings &) {});
    }

    // Something at the settings path that cannot be read whole, or is no regular file:
    // the defaults, and nothing written, so that no line of it is lost and nothing
    // waits for a FIFO's writer or reads a device without end.
    void unreadableOrNotRegular_defaultsAndNeverWritten_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("unreadable file") << "unreadable file";
        QTest::newRow("read error") << "read error";
        QTest::newRow("FIFO") << "FIFO";
        QTest::newRow("symlink to a FIFO") << "symlink to a FIFO";
        QTest::newRow("symlink to /dev/zero") << "symlink to /dev/zero";
        QTest::newRow("folder") << "folder";
    }

    void unreadableOrNotRegular_defaultsAndNeverWritten()
    {
        QFETCH(QString, kind);
        if (kind == QLatin1String("unreadable file") && ::geteuid() == 0)
            QSKIP("file permissions do not bind the superuser");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("keyloft.ini"));
        const QByteArray stored = "; mine\r\n[Window]\r\nTop=4\r\n[Morse]\r\nFreq=900\r\n";
        if (kind == QLatin1String("unreadable file")) {
            QVERIFY(writeFile(path, stored));
            QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
        } else if (kind == QLatin1String("read error")) {
            // A regular file whose first read fails: the start of the address space.
            QVERIFY(QFile::link(QStringLiteral("/proc/self/mem"), path));
        } else if (kind == QLatin1String("FIFO")) {
            QVERIFY(testfiles::makeFifo(path));
        } else if (kind == QLatin1String("symlink to a FIFO")) {
            QVERIFY(testfiles::makeFifo(dir.filePath(QStringLiteral("fifo"))));
            QVERIFY(QFile::link(dir.filePath(QStringLiteral("fifo")), path));
        } else if (kind == QLatin1String("symlink to /dev/zero")) {
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        } else {
            QVERIFY(QDir().mkpath(path));
        }
        const QString entry = testfiles::entryKind(path);

        QCOMPARE(loadSettings(path), Settings());
        QVERIFY(!saveSettings(path, changedSettings()));
        QCOMPARE(testfiles::entryKind(path), entry);
        // No temporary file left beside it.
        const auto everything =
            QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot;
        QCOMPARE(QDir(dir.path()).entryList(everything).size(),
                 kind == QLatin1String("symlink to a FIFO") ? 2 : 1);
        if (kind == QLatin1String("unreadable file")) {
            QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner));
            QCOMPARE(readFile(path), stored);
        }
    }

    // A symlink to a regular file is read like the file.
    void symlinkToFile_readAndWritten()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file = dir.filePath(QStringLiteral("shared.ini"));
        const QString path = dir.filePath(QStringLiteral("keyloft.ini"));
        QVERIFY(writeFile(file, "[Morse]\r\nFreq=900\r\n"));
        QVERIFY(QFile::link(file, path));
        QCOMPARE(loadSettings(path).freq, 900);
        QVERIFY(saveSettings(path, changedSettings()));
        QCOMPARE(loadSettings(path), changedSettings());
        QCOMPARE(testfiles::entryKind(path), QStringLiteral("symlink to ") + file);
        QCOMPARE(loadSettings(file), changedSettings());
    }

    void hostileFile_readsAndRoundTrips()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(Change, expected);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("keyloft.ini"));
        QVERIFY(writeFile(path, bytes));

        const Settings before = loadSettings(path);
        QCOMPARE(before, defaultsWith(expected));

        Settings written = changedSettings();
        QVERIFY(saveSettings(path, written));
        written.speakerPath = before.speakerPath;
        QCOMPARE(loadSettings(path), written);
    }
};

QTEST_GUILESS_MAIN(SettingsTest)
#include "settings_test.moc"
