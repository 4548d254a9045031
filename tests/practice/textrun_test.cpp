#include "runrig.h"

#include <QTest>

class TextRunTest : public QObject
{
    Q_OBJECT

private slots:
    // From the caret (or the start of the selection) to the end, every character
    // upper-cased (a to z only), focused and selected while it sounds; the text keeps
    // its case and gains one blank at the normal end.
    void sendsFromCaretToEnd_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("selStart");
        QTest::addColumn<int>("selLength");
        QTest::addColumn<QString>("elements");
        QTest::addColumn<QString>("selections");
        QTest::addColumn<QString>("sounded");

        QTest::newRow("caret after the last character") << "AB" << 2 << 0 << ".- -... "
                                                        << "f0 f1"
                                                        << "0 1";
        QTest::newRow("caret between") << "AB" << 1 << 0 << "-... "
                                       << "f1"
                                       << "1";
        QTest::newRow("A selected") << "AB" << 0 << 1 << ".- -... "
                                    << "f0 f1"
                                    << "0 1";
        QTest::newRow("selection length plays no part") << "ABE" << 1 << 1 << "-... . "
                                                        << "f1 f2"
                                                        << "1 2";
        QTest::newRow("lower case sent as capitals") << "hello" << 0 << 0 << ".... . .-.. .-.. --- "
                                                     << "f0 f1 f2 f3 f4"
                                                     << "0 1 2 3 4";
        // CR and LF: one position and one word break each.
        QTest::newRow("line break") << "A\r\nB" << 0 << 0 << ".- _ _ -... "
                                    << "f0 f1 f2 f3"
                                    << "0 3";
        QTest::newRow("caret on the LF") << "A\r\nB" << 2 << 0 << "_ -... "
                                         << "f2 f3"
                                         << "3";
        // ä (228) is selected like any character but sounds nothing and adds no pause.
        QTest::newRow("lower-case accented letter")
            << QString::fromUtf8("aäb") << 0 << 0 << ".- -... "
            << "f0 f1 f2"
            << "0 2";
        QTest::newRow("accented capital") << QString::fromUtf8("É") << 0 << 0 << "..-.. "
                                          << "f0"
                                          << "0";
        QTest::newRow("unknown marks silent") << "#A%" << 0 << 0 << ".- "
                                              << "f0 f1 f2"
                                              << "1";
    }
    void sendsFromCaretToEnd()
    {
        QFETCH(QString, text);
        QFETCH(int, selStart);
        QFETCH(int, selLength);
        QFETCH(QString, elements);
        QFETCH(QString, selections);
        QFETCH(QString, sounded);
        RunRig rig;
        rig.host.textArea = text;
        rig.host.setSelStart(selStart);
        rig.host.setSelLength(selLength);
        rig.host.selections.clear();

        rig.click(QStringLiteral("text"));

        QCOMPARE(rig.elements(), elements);
        QCOMPARE(rig.host.selections.join(QLatin1Char(' ')), selections);
        QCOMPARE(rig.soundedPositions(), sounded);
        QCOMPARE(rig.host.textArea, text + QLatin1Char(' '));
        QCOMPARE(rig.control.stopRequest(), 1);
        QCOMPARE(rig.host.state(), QStringLiteral("idle"));
    }

    // "!" is selected but silent and takes away the pause after the next character.
    void exclamationMark_joinsNextTwo_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("elements");
        QTest::addColumn<bool>("gapsAfter");

        QTest::newRow("!ar: one sign") << "!ar"
                                       << ".-.-. " << true;
        QTest::newRow("!s!os") << "!s!os"
                               << "...---... " << true;
        QTest::newRow("!!a as !a") << "!!a"
                                   << ".-" << true;
        QTest::newRow("! before a blank skips its pauses") << "! x"
                                                           << "-..- " << true;
        QTest::newRow("! before an unknown character") << "!#a"
                                                       << ".- " << true;
        QTest::newRow("! last") << "a!"
                                << ".- " << false;
    }
    void exclamationMark_joinsNextTwo()
    {
        QFETCH(QString, text);
        QFETCH(QString, elements);
        QFETCH(bool, gapsAfter);
        RunRig rig;
        rig.host.textArea = text;

        rig.click(QStringLiteral("text"));

        QCOMPARE(rig.elements(), elements);
        QCOMPARE(rig.host.selections.size(), text.size());
        QCOMPARE(rig.control.GapsEnabled(), gapsAfter);
    }

    void exclamationMarkLast_nextRunStartsWithGaps()
    {
        RunRig rig;
        rig.host.textArea = QStringLiteral("a!");
        rig.click(QStringLiteral("text"));
        QVERIFY(!rig.control.GapsEnabled());

        rig.clock.clear();
        rig.host.textArea = QStringLiteral("E");
        rig.host.setSelStart(0);
        rig.click(QStringLiteral("text"));
        QCOMPARE(rig.elements(), QStringLiteral(". "));
    }

    void emptyText_changesNothing()
    {
        RunRig rig;
        rig.click(QStringLiteral("logoff")); // raises the request without touching the text
        rig.control.setGapsEnabled(false);
        QCOMPARE(rig.control.stopRequest(), 1);

        rig.click(QStringLiteral("text"));

        QVERIFY(rig.clock.events().empty());
        QCOMPARE(rig.host.textArea, QString());
        QCOMPARE(rig.host.state(), QStringLiteral("idle"));
        QVERIFY(rig.host.selections.isEmpty());
        QCOMPARE(rig.control.stopRequest(), 0);
        QVERIFY(rig.control.GapsEnabled());
    }

    // After a normal end the last character stays selected; Text again starts there.
    void normalEnd_thenTextAgain()
    {
        RunRig rig;
        rig.host.textArea = QStringLiteral("AB");
        rig.click(QStringLiteral("text"));
        QCOMPARE(rig.host.textArea, QStringLiteral("AB "));
        QCOMPARE(rig.control.stopRequest(), 1);

        rig.clock.clear();
        rig.click(QStringLiteral("text"));

        QCOMPARE(rig.heard(), QStringLiteral("B "));
        QCOMPARE(rig.host.textArea, QStringLiteral("AB  "));
        QCOMPARE(rig.host.state(), QStringLiteral("idle"));
    }

    // The text is read afresh for every character while start and count stay fixed;
    // a position beyond a shortened text ends the run as at the end of its text.
    void textChangedDuringRun_data()
    {
        QTest::addColumn<QString>("changedTo");
        QTest::addColumn<QString>("heard");

        QTest::newRow("changed ahead") << "ABXD"
                                       << "ABXD";
        QTest::newRow("lower-cased ahead") << "abcd"
                                           << "ABCD";
        QTest::newRow("insertion before shifts") << "ZABCD"
                                                 << "AABC";
        QTest::newRow("shortened") << "AB"
                                   << "AB";
        QTest::newRow("cleared") << ""
                                 << "A";
    }
    void textChangedDuringRun()
    {
        QFETCH(QString, changedTo);
        QFETCH(QString, heard);
        RunRig rig;
        rig.host.textArea = QStringLiteral("ABCD");
        rig.pump.at([&] { return rig.tones >= 1; }, [&] { rig.host.textArea = changedTo; });

        rig.click(QStringLiteral("text"));

        QCOMPARE(rig.heard(), heard);
        QCOMPARE(rig.host.textArea, changedTo + QLatin1Char(' '));
        QCOMPARE(rig.control.stopRequest(), 1);
        QCOMPARE(rig.host.state(), QStringLiteral("idle"));
    }
};

QTEST_GUILESS_MAIN(TextRunTest)
#include "textrun_test.moc"
