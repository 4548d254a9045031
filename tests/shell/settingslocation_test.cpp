#include "shell/settingslocation.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

using keyloft::shell::settingsFilePath;
using keyloft::shell::settingsPathBeside;

class SettingsLocationTest : public QObject
{
    Q_OBJECT

private slots:
    void settingsPathBeside_replacesOrAppendsExtension_data()
    {
        QTest::addColumn<QString>("executable");
        QTest::addColumn<QString>("settings");
        QTest::newRow("no extension") << "/opt/keyloft/keyloft"
                                      << "/opt/keyloft/keyloft.ini";
        QTest::newRow("extension replaced") << "/opt/keyloft/keyloft.bin"
                                            << "/opt/keyloft/keyloft.ini";
        QTest::newRow("only the last extension") << "/opt/key.loft.bin"
                                                 << "/opt/key.loft.ini";
        QTest::newRow("full stop in folder only") << "/opt/my.tools/practice"
                                                  << "/opt/my.tools/practice.ini";
        QTest::newRow("trailing full stop") << "/opt/practice."
                                            << "/opt/practice.ini";
        QTest::newRow("hidden name") << "/opt/.practice"
                                     << "/opt/.ini";
        QTest::newRow("no folder") << "practice.exe"
                                   << "practice.ini";
        QTest::newRow("colon and backslash are name characters") << "/opt/a.b\\c:d"
                                                                 << "/opt/a.ini";
    }

    void settingsPathBeside_replacesOrAppendsExtension()
    {
        QFETCH(QString, executable);
        QFETCH(QString, settings);
        QCOMPARE(settingsPathBeside(executable), settings);
    }

    void settingsFilePath_besideWhenWritableOrPresent()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString config = dir.filePath(QStringLiteral("config"));

        // A writable folder: beside the executable, even before the file exists.
        const QString exe = dir.filePath(QStringLiteral("keyloft"));
        QCOMPARE(settingsFilePath(exe, config), dir.filePath(QStringLiteral("keyloft.ini")));

        // A folder that cannot be written to (here: one that does not exist) sends the
        // file to the configuration folder.
        const QString lost = dir.filePath(QStringLiteral("gone/keyloft"));
        QCOMPARE(settingsFilePath(lost, config), config + QStringLiteral("/keyloft.ini"));
    }

    void settingsFilePath_readOnlyFolder()
    {
        if (::geteuid() == 0)
            QSKIP("folder permissions do not bind the superuser");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString bin = dir.filePath(QStringLiteral("bin"));
        QVERIFY(QDir().mkpath(bin));
        const QString config = dir.filePath(QStringLiteral("config"));
        const QString exe = bin + QStringLiteral("/keyloft");
        const auto readWrite =
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
        const auto restore = qScopeGuard([&] { QFile::setPermissions(bin, readWrite); });

        QVERIFY(QFile::setPermissions(bin, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        QCOMPARE(settingsFilePath(exe, config), config + QStringLiteral("/keyloft.ini"));

        // A file already beside the executable is used even in a read-only folder.
        QVERIFY(QFile::setPermissions(bin, readWrite));
        QFile file(bin + QStringLiteral("/keyloft.ini"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QVERIFY(QFile::setPermissions(bin, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        QCOMPARE(settingsFilePath(exe, config), bin + QStringLiteral("/keyloft.ini"));
    }
};

QTEST_GUILESS_MAIN(SettingsLocationTest)
#include "settingslocation_test.moc"
