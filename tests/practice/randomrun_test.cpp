#include "runrig.h"

#include <QTest>

class RandomRunTest : public QObject
{
    Q_OBJECT

private slots:
    // Groups of five and a blank, written as they are sent; the sign is always the
    // capital's, whatever the text shows. Each run is stopped in its second group's
    // blank (or the first's), so it ends with two blanks.
    void groups_writtenAndSent_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("options");
        QTest::addColumn<QList<int>>("draws");
        QTest::addColumn<QString>("stopAt");
        QTest::addColumn<QString>("textAfter");
        QTest::addColumn<QString>("heard");

        const QList<int> tenDraws{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
        QTest::newRow("letters") << "letters"
                                 << "" << tenDraws << "stop#12"
                                 << "ABCDE FGHIJ  "
                                 << "ABCDE FGHIJ ";
        QTest::newRow("letters, lower case") << "letters"
                                             << "lower" << tenDraws << "stop#12"
                                             << "abcde fghij  "
                                             << "ABCDE FGHIJ ";
        QTest::newRow("numbers ignore lower case") << "numbers"
                                                   << "lower" << tenDraws << "stop#12"
                                                   << "01234 56789  "
                                                   << "01234 56789 ";
        // Per character: k (7..9 a digit), then the letter or digit.
        QTest::newRow("mixed, no options")
            << "mixed"
            << "" << QList<int>{0, 0, 9, 3, 6, 25, 7, 0, 3, 4} << "stop#6"
            << "A3Z0E  "
            << "A3Z0E ";
        // Per character: k, letter or digit, mark draw.
        QTest::newRow("mixed, punctuation")
            << "mixed"
            << "punct" << QList<int>{0, 0, 1, 0, 1, 10, 0, 2, 0, 0, 3, 11, 9, 5, 5} << "stop#6"
            << "\".CD:  "
            << "\".CD: ";
        // Per character: k, letter or digit, accented draw.
        QTest::newRow("mixed, accented among lower case")
            << "mixed"
            << "lower accented" << QList<int>{0, 0, 12, 0, 1, 0, 0, 2, 17, 9, 4, 11, 0, 4, 18}
            << "stop#6" << QString::fromUtf8("ÄbÜÁe  ") << QString::fromUtf8("ÄBÜÁE ");
        // Per character: k, letter or digit, mark draw, accented draw.
        QTest::newRow("mixed, both: accented replaces a mark")
            << "mixed"
            << "punct accented"
            << QList<int>{0, 0, 3, 14, 0, 1, 3, 0, 9, 9, 0, 15, 0, 2, 0, 0, 0, 3, 39, 39}
            << "stop#6" << QString::fromUtf8("É-ÑCD  ") << QString::fromUtf8("É-ÑCD ");
    }
    void groups_writtenAndSent()
    {
        QFETCH(QString, button);
        QFETCH(QString, options);
        QFETCH(QList<int>, draws);
        QFETCH(QString, stopAt);
        QFETCH(QString, textAfter);
        QFETCH(QString, heard);
        RunRig rig;
        rig.host.lowerCase = options.contains(u"lower");
        rig.host.punctuation = options.contains(u"punct");
        rig.host.accented = options.contains(u"accented");
        rig.random.script = draws;
        rig.schedule(stopAt);

        rig.click(button);

        QVERIFY(!rig.pump.overrun());
        QVERIFY(rig.random.script.isEmpty());
        QCOMPARE(rig.host.textArea, textAfter);
        QCOMPARE(rig.heard(), heard);
    }

    // The first group follows the old text directly; after every character the caret
    // stands at the end of the text, so the text area keeps its end in view.
    void textArea_keepsEndInView()
    {
        RunRig rig;
        rig.host.textArea = QStringLiteral("XY");
        rig.random.script = {0, 1, 2, 3, 4};
        rig.schedule(QStringLiteral("stop#8"));

        rig.click(QStringLiteral("letters"));

        QCOMPARE(rig.host.textArea, QStringLiteral("XYABCDE  "));
        QCOMPARE(rig.host.selections.join(QLatin1Char(' ')), QStringLiteral("f3 4 5 6 7 8"));
    }

    // An option checked during the first character applies from the second one.
    void optionChangedDuringRun_appliesFromNextCharacter_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("option");
        QTest::addColumn<QList<int>>("draws");
        QTest::addColumn<QString>("textAfter");

        QTest::newRow("lower case") << "letters"
                                    << "lower" << QList<int>{0, 1, 2, 3, 4} << "Abcde  ";
        QTest::newRow("punctuation")
            << "mixed"
            << "punct" << QList<int>{0, 0, 0, 1, 1, 0, 2, 2, 0, 3, 0, 0, 4, 0} << "A\"'DE  ";
        QTest::newRow("accented") << "mixed"
                                  << "accented"
                                  << QList<int>{0, 0, 0, 1, 13, 0, 2, 0, 0, 3, 0, 0, 4, 0}
                                  << QString::fromUtf8("AÅCDE  ");
    }
    void optionChangedDuringRun_appliesFromNextCharacter()
    {
        QFETCH(QString, button);
        QFETCH(QString, option);
        QFETCH(QList<int>, draws);
        QFETCH(QString, textAfter);
        RunRig rig;
        rig.random.script = draws;
        rig.schedule(option + QStringLiteral("@1 stop#6"));

        rig.click(button);

        QVERIFY(rig.random.script.isEmpty());
        QCOMPARE(rig.host.textArea, textAfter);
    }
};

QTEST_GUILESS_MAIN(RandomRunTest)
#include "randomrun_test.moc"
