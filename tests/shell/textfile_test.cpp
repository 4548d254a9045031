#include "shell/textfile.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <system_error>
#include <unistd.h>

using keyloft::shell::decodeText;
using keyloft::shell::loadTextFile;
using keyloft::shell::MemoCapacity;
using keyloft::shell::saveTextFile;
using keyloft::shell::TextEncoding;
using keyloft::shell::TextLoadResult;
using keyloft::shell::TextSaveResult;
using testfiles::withNul;
using testfiles::writeFile;

namespace {

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

QString systemText(int error)
{
    return QString::fromStdString(std::generic_category().message(error));
}

QString openError(const QString &path, int error)
{
    return QStringLiteral("Cannot open file \"%1\". %2").arg(path, systemText(error));
}

QString createError(const QString &path, int error)
{
    return QStringLiteral("Cannot create file \"%1\". %2").arg(path, systemText(error));
}

// Every byte value but NUL, CR and LF.
QByteArray binaryBytes()
{
    QByteArray bytes;
    for (int b = 1; b < 256; ++b) {
        if (b != '\r' && b != '\n')
            bytes += char(b);
    }
    return bytes;
}

} // namespace

class TextFileTest : public QObject
{
    Q_OBJECT

private slots:
    void decodeText_lineEndsNulAndEncoding_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::addColumn<TextEncoding>("encoding");
        const auto latin1 = TextEncoding::Latin1;
        const auto utf8 = TextEncoding::Utf8;
        QTest::newRow("empty") << QByteArray() << QString() << latin1;
        QTest::newRow("CR LF kept") << QByteArray("a\r\nb\r\n") << "a\r\nb\r\n" << latin1;
        QTest::newRow("LF only") << QByteArray("a\nb\n") << "a\r\nb\r\n" << latin1;
        QTest::newRow("CR only") << QByteArray("a\rb\r") << "a\r\nb\r\n" << latin1;
        QTest::newRow("LF CR is two breaks") << QByteArray("a\n\rb") << "a\r\n\r\nb" << latin1;
        QTest::newRow("CR before CR LF") << QByteArray("a\r\r\nb") << "a\r\n\r\nb" << latin1;
        QTest::newRow("blank lines") << QByteArray("\n\n") << "\r\n\r\n" << latin1;
        QTest::newRow("last line without line end") << QByteArray("a\nb") << "a\r\nb" << latin1;
        QTest::newRow("text up to NUL") << withNul("ab\ncd\0ef\ngh") << "ab\r\ncd" << latin1;
        QTest::newRow("NUL first") << withNul("\0abc") << QString() << latin1;
        QTest::newRow("Latin-1") << QByteArray("Caf\xE9 \xC4\xD6\xDC") << QStringLiteral("Café ÄÖÜ")
                                 << latin1;
        QTest::newRow("C1 bytes byte for byte")
            << QByteArray("\x80\x9F") << QStringLiteral("\u0080\u009F") << latin1;
        QTest::newRow("UTF-8") << QByteArray("Caf\xC3\xA9 \xE2\x82\xAC\n")
                               << QStringLiteral("Café €\r\n") << utf8;
        QTest::newRow("UTF-8 beyond the BMP")
            << QByteArray("\xF0\x9F\x8E\xB5") << QStringLiteral("\U0001F3B5") << utf8;
        QTest::newRow("UTF-8 byte-order mark kept as text")
            << QByteArray("\xEF\xBB\xBFok") << QStringLiteral("\uFEFFok") << utf8;
        QTest::newRow("UTF-8 then invalid byte is Latin-1")
            << QByteArray("\xC3\xA9\xE9") << QStringLiteral("Ã©é") << latin1;
        QTest::newRow("UTF-8 surrogate encoding is Latin-1")
            << QByteArray("\xED\xA0\x80") << QStringLiteral("í\u00A0\u0080") << latin1;
        QTest::newRow("truncated UTF-8 sequence is Latin-1")
            << QByteArray("ab\xC3") << QStringLiteral("abÃ") << latin1;
        QTest::newRow("invalid byte after NUL ignored")
            << withNul("\xC3\xA9\0\xFF") << QStringLiteral("é") << utf8;
    }

    void decodeText_lineEndsNulAndEncoding()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QFETCH(TextEncoding, encoding);
        const TextLoadResult result = decodeText(bytes);
        QVERIFY(result.ok());
        QCOMPARE(result.text, text);
        QCOMPARE(result.encoding, encoding);
    }

    void decodeText_binaryBytesLatin1ByteForByte()
    {
        const QByteArray bytes = binaryBytes();
        const TextLoadResult result = decodeText(bytes);
        QVERIFY(result.ok());
        QCOMPARE(result.encoding, TextEncoding::Latin1);
        QCOMPARE(result.text.size(), bytes.size());
        for (qsizetype i = 0; i < bytes.size(); ++i)
            QCOMPARE(result.text.at(i).unicode(), char16_t(quint8(bytes.at(i))));
    }

    void decodeText_capacity_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("fits");
        QTest::newRow("exactly the capacity") << QByteArray(MemoCapacity, 'a') << true;
        QTest::newRow("one more") << QByteArray(MemoCapacity + 1, 'a') << false;
        // Half the capacity of LFs, one more: made CR LF, they no longer fit.
        QTest::newRow("grows past it with CR LF")
            << QByteArray(MemoCapacity / 2 + 1, '\n') << false;
        QTest::newRow("three bytes a character")
            << QByteArray("\xE2\x82\xAC").repeated(MemoCapacity) << true;
        QByteArray early(4 * MemoCapacity, 'a');
        early[10] = '\0';
        QTest::newRow("huge, NUL early") << early << true;
    }

    void decodeText_capacity()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, fits);
        const TextLoadResult result = decodeText(bytes);
        if (fits) {
            QVERIFY(result.ok());
            QVERIFY(result.text.size() <= MemoCapacity);
        } else {
            QCOMPARE(result.error, QStringLiteral("Text exceeds memo capacity"));
            QVERIFY(result.text.isEmpty());
        }
    }

    void loadTextFile_readsFile()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("lesson.txt"));
        QVERIFY(writeFile(path, withNul("CQ CQ\nde K1ABC\rAR\0ignored")));
        const TextLoadResult result = loadTextFile(path);
        QVERIFY2(result.ok(), qPrintable(result.error));
        QCOMPARE(result.text, QStringLiteral("CQ CQ\r\nde K1ABC\r\nAR"));
    }

    void loadTextFile_tooLargeFileRefused()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("huge.txt"));
        QVERIFY(writeFile(path, QByteArray(3 * MemoCapacity + 100, 'a')));
        const TextLoadResult result = loadTextFile(path);
        QCOMPARE(result.error, QStringLiteral("Text exceeds memo capacity"));
    }

    void loadTextFile_errorsNameFullPathAndReason()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString missing = dir.filePath(QStringLiteral("missing.txt"));
        QCOMPARE(loadTextFile(missing).error, openError(missing, ENOENT));
        QCOMPARE(loadTextFile(dir.path()).error, openError(dir.path(), EISDIR));

        const QString previous = QDir::currentPath();
        const auto back = qScopeGuard([&] { QDir::setCurrent(previous); });
        QVERIFY(QDir::setCurrent(dir.path()));
        QCOMPARE(loadTextFile(QStringLiteral("relative.txt")).error,
                 openError(dir.filePath(QStringLiteral("relative.txt")), ENOENT));
    }

    // Only a regular file is read, and nothing waits for a FIFO's writer or reads a
    // device without end.
    void loadTextFile_onlyRegularFiles_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("error");
        QTest::newRow("FIFO") << "FIFO" << EINVAL;
        QTest::newRow("symlink to a FIFO") << "symlink to a FIFO" << EINVAL;
        QTest::newRow("symlink to /dev/zero") << "symlink to /dev/zero" << EINVAL;
        QTest::newRow("symlink to a folder") << "symlink to a folder" << EISDIR;
        // A regular file whose first read fails: the start of the address space.
        QTest::newRow("read error") << "read error" << EIO;
        QTest::newRow("symlink to a file") << "symlink to a file" << 0;
    }

    void loadTextFile_onlyRegularFiles()
    {
        QFETCH(QString, kind);
        QFETCH(int, error);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("lesson.txt"));
        const QString other = dir.filePath(QStringLiteral("other"));
        if (kind == QLatin1String("FIFO")) {
            QVERIFY(testfiles::makeFifo(path));
        } else if (kind == QLatin1String("symlink to a FIFO")) {
            QVERIFY(testfiles::makeFifo(other));
            QVERIFY(QFile::link(other, path));
        } else if (kind == QLatin1String("symlink to /dev/zero")) {
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        } else if (kind == QLatin1String("symlink to a folder")) {
            QVERIFY(QDir().mkpath(other));
            QVERIFY(QFile::link(other, path));
        } else if (kind == QLatin1String("read error")) {
            QVERIFY(QFile::link(QStringLiteral("/proc/self/mem"), path));
        } else {
            QVERIFY(writeFile(other, "CQ\nDE"));
            QVERIFY(QFile::link(other, path));
        }
        const TextLoadResult result = loadTextFile(path);
        if (error == 0) {
            QVERIFY2(result.ok(), qPrintable(result.error));
            QCOMPARE(result.text, QStringLiteral("CQ\r\nDE"));
        } else {
            QCOMPARE(result.error, openError(path, error));
            QVERIFY(result.text.isEmpty());
        }
    }

    void loadTextFile_noPermission()
    {
        if (::geteuid() == 0)
            QSKIP("file permissions do not bind the superuser");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("secret.txt"));
        QVERIFY(writeFile(path, "x"));
        QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
        QCOMPARE(loadTextFile(path).error, openError(path, EACCES));
    }

    void saveTextFile_writesOneBlock_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<TextEncoding>("preferred");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<TextEncoding>("written");
        const auto latin1 = TextEncoding::Latin1;
        const auto utf8 = TextEncoding::Utf8;
        QTest::newRow("empty gives 0 bytes") << QString() << latin1 << QByteArray() << latin1;
        QTest::newRow("no line end added") << "a\r\nb" << latin1 << QByteArray("a\r\nb") << latin1;
        QTest::newRow("line breaks as held") << "a\r\n\r\n"
                                             << latin1 << QByteArray("a\r\n\r\n") << latin1;
        QTest::newRow("Latin-1 byte for byte") << QStringLiteral("Caf\u00E9 \u0080\u00FF") << latin1
                                               << QByteArray("Caf\xE9 \x80\xFF") << latin1;
        QTest::newRow("read as UTF-8 stays UTF-8")
            << QStringLiteral("Café") << utf8 << QByteArray("Caf\xC3\xA9") << utf8;
        QTest::newRow("ASCII read as UTF-8") << "abc" << utf8 << QByteArray("abc") << utf8;
        QTest::newRow("beyond Latin-1 becomes UTF-8")
            << QStringLiteral("5 €") << latin1 << QByteArray("5 \xE2\x82\xAC") << utf8;
    }

    void saveTextFile_writesOneBlock()
    {
        QFETCH(QString, text);
        QFETCH(TextEncoding, preferred);
        QFETCH(QByteArray, bytes);
        QFETCH(TextEncoding, written);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("out.txt"));
        QVERIFY(writeFile(path, "an older and longer text that must go entirely"));
        const TextSaveResult result = saveTextFile(path, text, preferred);
        QVERIFY2(result.ok(), qPrintable(result.error));
        QCOMPARE(result.encoding, written);
        QCOMPARE(readBytes(path), bytes);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("out.txt")});
    }

    // A file loaded and saved again in the encoding it was read in comes out byte for
    // byte, save for its line ends being CR LF.
    void loadThenSave_keepsBytes_data()
    {
        QTest::addColumn<QByteArray>("original");
        QTest::addColumn<QByteArray>("saved");
        QTest::newRow("binary") << binaryBytes() << binaryBytes();
        QTest::newRow("UTF-8 with byte-order mark")
            << QByteArray("\xEF\xBB\xBF\xC3\xA9\r\n\xE2\x82\xAC")
            << QByteArray("\xEF\xBB\xBF\xC3\xA9\r\n\xE2\x82\xAC");
        QTest::newRow("LF file saved with CR LF")
            << QByteArray("one\ntwo\n") << QByteArray("one\r\ntwo\r\n");
        QTest::newRow("no line end at the end")
            << QByteArray("one\r\ntwo") << QByteArray("one\r\ntwo");
        QTest::newRow("empty") << QByteArray() << QByteArray();
    }

    void loadThenSave_keepsBytes()
    {
        QFETCH(QByteArray, original);
        QFETCH(QByteArray, saved);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString in = dir.filePath(QStringLiteral("in.txt"));
        const QString out = dir.filePath(QStringLiteral("out.txt"));
        QVERIFY(writeFile(in, original));
        const TextLoadResult loaded = loadTextFile(in);
        QVERIFY(loaded.ok());
        QVERIFY(saveTextFile(out, loaded.text, loaded.encoding).ok());
        QCOMPARE(readBytes(out), saved);
    }

    void saveTextFile_errorsNameFullPathAndReason()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString noFolder = dir.filePath(QStringLiteral("missing/out.txt"));
        QCOMPARE(saveTextFile(noFolder, QStringLiteral("x"), TextEncoding::Latin1).error,
                 createError(noFolder, ENOENT));
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("missing"))));

        const QString folder = dir.filePath(QStringLiteral("folder.txt"));
        QVERIFY(QDir().mkpath(folder));
        QCOMPARE(saveTextFile(folder, QStringLiteral("x"), TextEncoding::Latin1).error,
                 createError(folder, EISDIR));
        QVERIFY(QFileInfo(folder).isDir());
    }

    void saveTextFile_readOnlyTargetUnchanged()
    {
        if (::geteuid() == 0)
            QSKIP("file permissions do not bind the superuser");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("kept.txt"));
        QVERIFY(writeFile(path, "old"));
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner));
        QCOMPARE(saveTextFile(path, QStringLiteral("new"), TextEncoding::Latin1).error,
                 createError(path, EACCES));
        QCOMPARE(readBytes(path), QByteArray("old"));
    }

    void saveTextFile_readOnlyFolderUnchanged()
    {
        if (::geteuid() == 0)
            QSKIP("folder permissions do not bind the superuser");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString folder = dir.filePath(QStringLiteral("locked"));
        QVERIFY(QDir().mkpath(folder));
        const auto unlock = qScopeGuard([&] {
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ExeOwner);
        });
        QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        const QString path = folder + QStringLiteral("/new.txt");
        QCOMPARE(saveTextFile(path, QStringLiteral("new"), TextEncoding::Latin1).error,
                 createError(path, EACCES));
        QVERIFY(!QFileInfo::exists(path));
    }
};

QTEST_GUILESS_MAIN(TextFileTest)
#include "textfile_test.moc"
