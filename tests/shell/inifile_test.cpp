#include "shell/inifile.h"
#include "testfiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <limits>
#include <optional>
#include <unistd.h>

using keyloft::shell::IniFile;
using testfiles::readFile;

namespace {

const QString Morse = QStringLiteral("Morse");

void writeIniFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

} // namespace

class IniFileTest : public QObject
{
    Q_OBJECT

private slots:
    void parseInteger_valueForms_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<qint32>>("value");
        const std::optional<qint32> none;
        QTest::newRow("decimal") << "750" << std::optional<qint32>(750);
        QTest::newRow("negative") << "-1" << std::optional<qint32>(-1);
        QTest::newRow("plus sign") << "+42" << std::optional<qint32>(42);
        QTest::newRow("leading zeros") << "007" << std::optional<qint32>(7);
        QTest::newRow("surrounding blanks") << " \t12 " << std::optional<qint32>(12);
        QTest::newRow("dollar hex") << "$3E8" << std::optional<qint32>(1000);
        QTest::newRow("0x hex") << "0x3E8" << std::optional<qint32>(1000);
        QTest::newRow("0X hex lower digits") << "0X3e8" << std::optional<qint32>(1000);
        QTest::newRow("x hex") << "x10" << std::optional<qint32>(16);
        QTest::newRow("X hex") << "X10" << std::optional<qint32>(16);
        QTest::newRow("negative hex") << "-$10" << std::optional<qint32>(-16);
        QTest::newRow("int32 max") << "2147483647" << std::optional<qint32>(2147483647);
        QTest::newRow("int32 min")
            << "-2147483648" << std::optional<qint32>(std::numeric_limits<qint32>::min());
        QTest::newRow("hex max") << "$7FFFFFFF" << std::optional<qint32>(2147483647);
        QTest::newRow("hex min") << "-$80000000"
                                 << std::optional<qint32>(std::numeric_limits<qint32>::min());
        QTest::newRow("many leading zeros") << "0000000000000000000005" << std::optional<qint32>(5);
        QTest::newRow("above int32") << "2147483648" << none;
        QTest::newRow("below int32") << "-2147483649" << none;
        QTest::newRow("hex above int32") << "$80000000" << none;
        QTest::newRow("hex all bits") << "$FFFFFFFF" << none;
        QTest::newRow("far beyond 64 bits") << "99999999999999999999999" << none;
        QTest::newRow("word") << "abc" << none;
        QTest::newRow("yes") << "yes" << none;
        QTest::newRow("empty") << "" << none;
        QTest::newRow("blanks only") << "   " << none;
        QTest::newRow("sign only") << "-" << none;
        QTest::newRow("two signs") << "--5" << none;
        QTest::newRow("blank after sign") << "- 5" << none;
        QTest::newRow("inner blank") << "1 2" << none;
        QTest::newRow("trailing letter") << "12abc" << none;
        QTest::newRow("decimal point") << "1.5" << none;
        QTest::newRow("exponent") << "1e3" << none;
        QTest::newRow("prefix without digits") << "0x" << none;
        QTest::newRow("dollar without digits") << "$" << none;
        QTest::newRow("hex digit in decimal") << "3E8" << none;
        QTest::newRow("bad hex digit") << "$3G" << none;
        QTest::newRow("sign after prefix") << "$-5" << none;
        QTest::newRow("double prefix") << "0x$5" << none;
        QTest::newRow("non-ASCII digit") << QStringLiteral("\u0663") << none;
        QTest::newRow("full-width digit") << QStringLiteral("\uFF15") << none;
    }

    void parseInteger_valueForms()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<qint32>, value);
        QCOMPARE(IniFile::parseInteger(text), value);
    }

    // Which line a key is read from: the reader's rules for sections, keys and lines.
    void readString_findsKey_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("value"); // "<default>" when the key is not found
        QTest::newRow("plain") << QByteArray("[Morse]\r\nFreq=800\r\n") << "800";
        QTest::newRow("LF line ends") << QByteArray("[Morse]\nFreq=800\n") << "800";
        QTest::newRow("CR line ends") << QByteArray("[Morse]\rFreq=800\r") << "800";
        QTest::newRow("no line end at all") << QByteArray("[Morse]\r\nFreq=800") << "800";
        QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF[Morse]\nFreq=800") << "800";
        QTest::newRow("case of names") << QByteArray("[MORSE]\nfreq=800\n") << "800";
        QTest::newRow("blanks around") << QByteArray(" [ Morse ] \n  Freq \t=  800  \n") << "800";
        QTest::newRow("equals sign in value") << QByteArray("[Morse]\nFreq=a=b\n") << "a=b";
        QTest::newRow("empty value") << QByteArray("[Morse]\nFreq=\n") << "";
        QTest::newRow("first of duplicate keys") << QByteArray("[Morse]\nFreq=1\nFreq=2\n") << "1";
        QTest::newRow("key in second section of the name")
            << QByteArray("[Morse]\nSpeed=5\n[Other]\nFreq=9\n[Morse]\nFreq=3\n") << "3";
        QTest::newRow("comment lines skipped")
            << QByteArray("[Morse]\n;Freq=1\n#Freq=2\nFreq=3\n") << "3";
        QTest::newRow("key in another section") << QByteArray("[Other]\nFreq=1\n") << "<default>";
        QTest::newRow("key before any section") << QByteArray("Freq=1\n[Morse]\n") << "<default>";
        QTest::newRow("header without closing bracket")
            << QByteArray("[Morse\nFreq=1\n") << "<default>";
        QTest::newRow("section ends at next header")
            << QByteArray("[Morse]\n[Morsex]\nFreq=1\n") << "<default>";
        QTest::newRow("line without equals sign") << QByteArray("[Morse]\nFreq\n") << "<default>";
        QTest::newRow("key name is a prefix") << QByteArray("[Morse]\nFreqs=1\n") << "<default>";
        QTest::newRow("empty file") << QByteArray() << "<default>";
    }

    void readString_findsKey()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, value);
        const IniFile ini(file);
        QCOMPARE(ini.readString(Morse, QStringLiteral("Freq"), QStringLiteral("<default>")), value);
    }

    void readString_decodesAndLimitsText_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("value");
        QTest::newRow("ASCII") << QByteArray("Courier New") << "Courier New";
        QTest::newRow("UTF-8") << QByteArray("Caf\xC3\xA9 Sans") << QStringLiteral("Café Sans");
        QTest::newRow("Latin-1") << QByteArray("Caf\xE9 Sans") << QStringLiteral("Café Sans");
        QTest::newRow("exactly 2047") << QByteArray(2047, 'a') << QString(2047, u'a');
        QTest::newRow("2048 cut") << QByteArray(2048, 'a') << QString(2047, u'a');
        QTest::newRow("a megabyte cut") << QByteArray(1 << 20, 'a') << QString(2047, u'a');
        // A character outside the BMP straddling the limit is dropped whole.
        QTest::newRow("surrogate pair at the limit")
            << QByteArray(2046, 'a') + "\xF0\x9F\x8E\xB5" << QString(2046, u'a');
    }

    void readString_decodesAndLimitsText()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QString, value);
        const IniFile ini("[Morse]\r\nFont=" + stored + "\r\n");
        QCOMPARE(ini.readString(Morse, QStringLiteral("Font"), QString()), value);
    }

    void readInteger_andReadBool_useDefaultWhenUnreadable_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<qint32>("integer"); // with default 750
        QTest::addColumn<bool>("withTrue");  // readBool with default true
        QTest::addColumn<bool>("withFalse"); // readBool with default false
        QTest::newRow("0") << QByteArray("0") << 0 << false << false;
        QTest::newRow("1") << QByteArray("1") << 1 << true << true;
        QTest::newRow("2") << QByteArray("2") << 2 << true << true;
        QTest::newRow("-1") << QByteArray("-1") << -1 << true << true;
        QTest::newRow("hex zero") << QByteArray("0x0") << 0 << false << false;
        QTest::newRow("yes") << QByteArray("yes") << 750 << true << false;
        QTest::newRow("empty") << QByteArray("") << 750 << true << false;
        QTest::newRow("out of range") << QByteArray("4294967296") << 750 << true << false;
        QTest::newRow("Latin-1 garbage") << QByteArray("\xB2") << 750 << true << false;
    }

    void readInteger_andReadBool_useDefaultWhenUnreadable()
    {
        QFETCH(QByteArray, stored);
        QFETCH(qint32, integer);
        QFETCH(bool, withTrue);
        QFETCH(bool, withFalse);
        const IniFile ini("[Morse]\nKey=" + stored + "\n");
        const QString key = QStringLiteral("Key");
        QCOMPARE(ini.readInteger(Morse, key, 750), integer);
        QCOMPARE(ini.readBool(Morse, key, true), withTrue);
        QCOMPARE(ini.readBool(Morse, key, false), withFalse);
        QCOMPARE(ini.readInteger(Morse, QStringLiteral("Missing"), 750), 750);
        QCOMPARE(ini.readInteger(QStringLiteral("Missing"), key, 750), 750);
    }

    // Writing edits the bytes in place: every line not written stays byte for byte.
    void write_keepsOtherLines_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after"); // after Freq=750 and Speed=100 are written
        QTest::newRow("empty file")
            << QByteArray() << QByteArray("[Morse]\r\nFreq=750\r\nSpeed=100\r\n");
        QTest::newRow("replaced in place, line ends and neighbours kept")
            << QByteArray("; keep\n[Morse]\nSpeed = 20\nSpeaker=1\nfreq=5\r\nX=1")
            << QByteArray("; keep\n[Morse]\nSpeed=100\nSpeaker=1\nFreq=750\r\nX=1");
        QTest::newRow("added after last line of the section, before the blank line")
            << QByteArray("[Morse]\r\nFreq=1\r\n; note\r\n\r\n[Other]\r\nSpeed=7\r\n")
            << QByteArray("[Morse]\r\nFreq=750\r\n; note\r\nSpeed=100\r\n\r\n[Other]\r\n"
                          "Speed=7\r\n");
        QTest::newRow("added to the first of two sections")
            << QByteArray("[Morse]\nA=1\n[Morse]\nB=2\n")
            << QByteArray("[Morse]\nA=1\nFreq=750\r\nSpeed=100\r\n[Morse]\nB=2\n");
        QTest::newRow("section header is the last line, no line end")
            << QByteArray("[Morse]") << QByteArray("[Morse]\r\nFreq=750\r\nSpeed=100\r\n");
        QTest::newRow("last key without line end")
            << QByteArray("[Morse]\nSize=9")
            << QByteArray("[Morse]\nSize=9\r\nFreq=750\r\nSpeed=100\r\n");
        QTest::newRow("section appended after other content without line end")
            << QByteArray("[Other]\nKey=1")
            << QByteArray("[Other]\nKey=1\r\n[Morse]\r\nFreq=750\r\nSpeed=100\r\n");
        QTest::newRow("byte-order mark kept")
            << QByteArray("\xEF\xBB\xBF[Morse]\r\nFreq=1\r\n")
            << QByteArray("\xEF\xBB\xBF[Morse]\r\nFreq=750\r\nSpeed=100\r\n");
        QTest::newRow("commented key left alone")
            << QByteArray("[Morse]\n;Freq=1\n")
            << QByteArray("[Morse]\n;Freq=1\nFreq=750\r\nSpeed=100\r\n");
    }

    void write_keepsOtherLines()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        IniFile ini(before);
        ini.writeInteger(Morse, QStringLiteral("Freq"), 750);
        ini.writeInteger(Morse, QStringLiteral("Speed"), 100);
        QCOMPARE(ini.contents(), after);
    }

    void write_valuesReadBack_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("ASCII") << "Courier New";
        QTest::newRow("Latin-1") << QStringLiteral("Café");
        QTest::newRow("beyond Latin-1") << QStringLiteral("Ｍ ゴシック");
        QTest::newRow("empty") << "";
        QTest::newRow("longer than 31") << QString(40, u'F');
        QTest::newRow("semicolon and brackets") << ";[Morse]=x";
    }

    void write_valuesReadBack()
    {
        QFETCH(QString, text);
        IniFile ini(QByteArray("[Morse]\r\nFont=old\r\n"));
        ini.writeString(Morse, QStringLiteral("Font"), text);
        ini.writeInteger(Morse, QStringLiteral("Low"), std::numeric_limits<qint32>::min());
        ini.writeBool(Morse, QStringLiteral("On"), true);
        ini.writeBool(Morse, QStringLiteral("Off"), false);
        QCOMPARE(ini.readString(Morse, QStringLiteral("Font"), QStringLiteral("x")), text);
        QCOMPARE(ini.readInteger(Morse, QStringLiteral("Low"), 0),
                 std::numeric_limits<qint32>::min());
        QVERIFY(ini.contents().contains("\r\nLow=-2147483648\r\nOn=1\r\nOff=0\r\n"));
    }

    void save_replacesFileAndCreatesFolder()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("config/keyloft/keyloft.ini"));
        IniFile ini;
        ini.writeInteger(Morse, QStringLiteral("Freq"), 900);
        QVERIFY(ini.save(path));
        QCOMPARE(readFile(path), QByteArray("[Morse]\r\nFreq=900\r\n"));

        IniFile again = IniFile::load(path);
        again.writeInteger(Morse, QStringLiteral("Freq"), 901);
        QVERIFY(again.save(path));
        QCOMPARE(readFile(path), QByteArray("[Morse]\r\nFreq=901\r\n"));
        // No temporary file is left beside it.
        QCOMPARE(QDir(dir.filePath(QStringLiteral("config/keyloft"))).entryList(QDir::Files),
                 QStringList{QStringLiteral("keyloft.ini")});
    }

    void save_failsWithoutTouchingTarget()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        IniFile ini;
        ini.writeInteger(Morse, QStringLiteral("Freq"), 900);

        // A folder where the file should be.
        const QString folder = dir.filePath(QStringLiteral("taken"));
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/inside")));
        QVERIFY(!ini.save(folder));
        QVERIFY(QFileInfo(folder + QStringLiteral("/inside")).isDir());

        // A file where its folder should be.
        const QString blocker = dir.filePath(QStringLiteral("blocker"));
        writeIniFile(blocker, "x");
        QVERIFY(!ini.save(blocker + QStringLiteral("/keyloft.ini")));
        QCOMPARE(readFile(blocker), QByteArray("x"));
    }

    void save_readOnlyFileIsLeftAsItWas()
    {
        if (::geteuid() == 0)
            QSKIP("file permissions do not bind the superuser");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("keyloft.ini"));
        writeIniFile(path, "[Morse]\r\nFreq=800\r\n");
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner));
        IniFile ini = IniFile::load(path);
        QCOMPARE(ini.readInteger(Morse, QStringLiteral("Freq"), 0), 800);
        ini.writeInteger(Morse, QStringLiteral("Freq"), 900);
        QVERIFY(!ini.save(path));
        QCOMPARE(readFile(path), QByteArray("[Morse]\r\nFreq=800\r\n"));
    }

    void load_missingOrFolderGivesEmptyFile()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(IniFile::load(dir.filePath(QStringLiteral("missing.ini"))).contents().isEmpty());
        QVERIFY(IniFile::load(dir.path()).contents().isEmpty());
    }
};

QTEST_GUILESS_MAIN(IniFileTest)
#include "inifile_test.moc"
#include "testfiles.h"
