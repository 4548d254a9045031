#include "shell/apptitle.h"

#include <QTest>

using keyloft::shell::errorBoxText;

class AppTitleTest : public QObject
{
    Q_OBJECT

private slots:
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
