#include "shell/apptitle.h"

#include <QTest>

using keyloft::shell::applicationTitle;
using keyloft::shell::errorBoxText;

class AppTitleTest : public QObject
{
    Q_OBJECT

private slots:
    void applicationTitle_fromExecutablePath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("title");
        QTest::newRow("plain name") << "/usr/bin/keyloft"
                                    << "keyloft";
        QTest::newRow("rest lowered, first kept") << "/opt/KEYLOFT"
                                                  << "Keyloft";
        QTest::newRow("lower first kept") << "/opt/kEYLOFT"
                                          << "keyloft";
        QTest::newRow("cut at first full stop") << "/opt/Key.Loft.bin"
                                                << "Key";
        QTest::newRow("full stop in folder ignored") << "/opt/my.Tools/Practice"
                                                     << "Practice";
        QTest::newRow("name starting with full stop") << "/opt/.keyloft"
                                                      << "";
        QTest::newRow("no folder") << "Practice.EXE"
                                   << "Practice";
        QTest::newRow("non-ASCII lowered")
            << QStringLiteral("/opt/ÜBUNG") << QStringLiteral("Übung");
        QTest::newRow("empty") << ""
                               << "";
    }

    void applicationTitle_fromExecutablePath()
    {
        QFETCH(QString, path);
        QFETCH(QString, title);
        QCOMPARE(applicationTitle(path), title);
    }

    void errorBoxText_addsFullStopAfterHigherCodes_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letter") << "Text exceeds memo capacity"
                                << "Text exceeds memo capacity.";
        QTest::newRow("digit") << "Error 5"
                               << "Error 5.";
        QTest::newRow("question mark") << "Why?"
                                       << "Why?.";
        QTest::newRow("quote is below") << "Cannot open \"x\""
                                        << "Cannot open \"x\"";
        QTest::newRow("full stop itself") << "Done."
                                          << "Done.";
        QTest::newRow("slash is above") << "folder a/b/"
                                        << "folder a/b/.";
        QTest::newRow("closing parenthesis is below") << "(none)"
                                                      << "(none)";
        QTest::newRow("blank is below") << "trailing "
                                        << "trailing ";
        QTest::newRow("non-ASCII letter") << QStringLiteral("café") << QStringLiteral("café.");
        QTest::newRow("empty") << ""
                               << "";
    }

    void errorBoxText_addsFullStopAfterHigherCodes()
    {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(errorBoxText(message), shown);
    }
};

QTEST_GUILESS_MAIN(AppTitleTest)
#include "apptitle_test.moc"
