#include "runrig.h"

#include <QTest>

using keyloft::keying::KeyingEvent;

namespace {

int speakerOffs(const RunRig &rig)
{
    int n = 0;
    for (const KeyingEvent &e : rig.clock.events())
        n += e.kind == KeyingEvent::Kind::SpeakerOff ? 1 : 0;
    return n;
}

// Host state, stop request and whether a run is active, in one line.
QString describeRun(const RunRig &rig)
{
    return QStringLiteral("%1 request=%2%3")
        .arg(rig.host.state())
        .arg(rig.control.stopRequest())
        .arg(rig.control.isRunActive() ? QStringLiteral(" active") : QString());
}

// Letters A, B, C, ... for as long as a random run draws.
QList<int> alphabet()
{
    QList<int> draws;
    for (int i = 0; i < 26; ++i)
        draws << i;
    return draws;
}

} // namespace

class RunControlTest : public QObject
{
    Q_OBJECT

private slots:
    // Idle, run, stop pending and idle again, sampled at event-processing points:
    // during the first character, and after a Stop while that character finishes.
    void states_followTheRun_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("during");

        QTest::newRow("text") << "text"
                              << "busy panel-off file-off request=0 active";
        QTest::newRow("letters") << "letters"
                                 << "busy panel-off request=0 active";
        QTest::newRow("numbers") << "numbers"
                                 << "busy panel-off request=0 active";
        QTest::newRow("mixed") << "mixed"
                               << "busy panel-off request=0 active";
    }
    void states_followTheRun()
    {
        QFETCH(QString, button);
        QFETCH(QString, during);
        RunRig rig;
        rig.host.textArea = QStringLiteral("TTT");
        rig.random.script = {0, 0, 0, 0};
        QCOMPARE(describeRun(rig), QStringLiteral("idle request=0"));

        QString seenDuring;
        QString seenPending;
        rig.pump.at([&] { return rig.tones >= 1; }, [&] { seenDuring = describeRun(rig); });
        rig.schedule(QStringLiteral("stop@1"));
        // The first point after the Stop action, while the character is finishing.
        rig.pump.at([&] { return rig.control.stopRequest() == 1; },
                    [&] { seenPending = describeRun(rig); });
        rig.click(button);

        QCOMPARE(seenDuring, during);
        QCOMPARE(seenPending, QStringLiteral("idle request=1 active"));
        QCOMPARE(describeRun(rig), QStringLiteral("idle request=0"));
    }

    // Inside the Stop action's own event processing (step 3) the speaker is already
    // off and the send buttons usable, while the request, File menu, lamp and text
    // are still as the run left them.
    void stopAction_processesEventsAfterEnablingPanel()
    {
        RunRig rig;
        rig.host.textArea = QStringLiteral("AB");
        QString seen;
        QList<KeyingEvent::Kind> tail;
        rig.schedule(QStringLiteral("stop@1"));
        rig.pump.at([&] { return rig.tones >= 1; },
                    [&] {
                        seen = describeRun(rig) + QLatin1Char('|') + rig.host.textArea;
                        const auto &events = rig.clock.events();
                        for (auto it = events.end() - 3; it != events.end(); ++it)
                            tail << it->kind;
                    });

        rig.click(QStringLiteral("text"));

        QCOMPARE(seen, QStringLiteral("busy file-off request=0 active|AB"));
        const QList<KeyingEvent::Kind> expectedTail{
            KeyingEvent::Kind::Events, KeyingEvent::Kind::SpeakerOff, KeyingEvent::Kind::Events};
        QCOMPARE(tail, expectedTail);
        QCOMPARE(rig.host.textArea, QStringLiteral("AB "));
    }

    // A Stop (or two) at a chosen point: the current character is completed with its
    // letter gap, the group's blank still follows a Stop in the fifth character or in
    // the blank itself, and each Stop leaves one blank in the text.
    void stop_endsRunAtNextPoll_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("clicks");
        QTest::addColumn<QString>("heard");
        QTest::addColumn<QString>("textAfter");
        QTest::addColumn<int>("requestAfter");

        QTest::newRow("text, first character") << "text"
                                               << "ABC"
                                               << "stop@1"
                                               << "A"
                                               << "ABC " << 0;
        QTest::newRow("text, pressed twice") << "text"
                                             << "ABC"
                                             << "stop@1 stop@2"
                                             << "A"
                                             << "ABC  " << 0;
        // The run ends normally after the last character and performs Stop itself.
        QTest::newRow("text, last character") << "text"
                                              << "AB"
                                              << "stop@3"
                                              << "AB"
                                              << "AB  " << 1;
        QTest::newRow("letters, second character") << "letters"
                                                   << ""
                                                   << "stop@3"
                                                   << "AB"
                                                   << "AB " << 0;
        QTest::newRow("letters, fifth character") << "letters"
                                                  << ""
                                                  << "stop@14"
                                                  << "ABCDE "
                                                  << "ABCDE  " << 0;
        QTest::newRow("letters, group's blank") << "letters"
                                                << ""
                                                << "stop#6"
                                                << "ABCDE "
                                                << "ABCDE  " << 0;
        QTest::newRow("letters, fifth character and blank") << "letters"
                                                            << ""
                                                            << "stop@14 stop#6"
                                                            << "ABCDE "
                                                            << "ABCDE   " << 0;
        QTest::newRow("letters, second group") << "letters"
                                               << ""
                                               << "stop@16"
                                               << "ABCDE F"
                                               << "ABCDE F " << 0;
    }
    void stop_endsRunAtNextPoll()
    {
        QFETCH(QString, button);
        QFETCH(QString, text);
        QFETCH(QString, clicks);
        QFETCH(QString, heard);
        QFETCH(QString, textAfter);
        QFETCH(int, requestAfter);
        RunRig rig;
        rig.host.textArea = text;
        rig.random.script = alphabet();
        rig.schedule(clicks);

        rig.click(button);

        QVERIFY(!rig.pump.overrun());
        QCOMPARE(rig.heard(), heard);
        QVERIFY2(rig.elements().endsWith(QLatin1Char(' ')), "last character cut short");
        QCOMPARE(rig.host.textArea, textAfter);
        QCOMPARE(rig.control.stopRequest(), requestAfter);
        QCOMPARE(rig.host.state(), QStringLiteral("idle"));
        QVERIFY(!rig.control.isRunActive());
    }

    void stop_withNoRunActive_data()
    {
        QTest::addColumn<int>("presses");
        QTest::newRow("once") << 1;
        QTest::newRow("twice") << 2;
    }
    void stop_withNoRunActive()
    {
        QFETCH(int, presses);
        RunRig rig;
        rig.host.textArea = QStringLiteral("E");
        for (int i = 0; i < presses; ++i)
            rig.click(QStringLiteral("stop"));

        QCOMPARE(rig.host.textArea, QStringLiteral("E") + QString(presses, u' '));
        QCOMPARE(describeRun(rig), QStringLiteral("idle request=1"));
        QCOMPARE(speakerOffs(rig), presses);
        QCOMPARE(rig.tones, 0);

        // The raised request does not hinder the next start.
        rig.click(QStringLiteral("text"));
        QCOMPARE(rig.heard(), QStringLiteral("E") + QString(presses, u' '));
    }

    // Close, Exit and the window's own close command during a run: the window stays
    // until the current character (and at the fifth, the group's blank) is done and
    // the run has returned, then closes, idle. No Stop action runs, so no blank.
    void close_duringRun_waitsForTheRun_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("clicks");
        QTest::addColumn<QString>("heard");
        QTest::addColumn<QString>("textAfter");

        QTest::newRow("text, Close") << "text"
                                     << "ABC"
                                     << "close@1"
                                     << "A"
                                     << "ABC";
        QTest::newRow("text, title bar") << "text"
                                         << "ABC"
                                         << "titlebar@3"
                                         << "AB"
                                         << "ABC";
        QTest::newRow("text, last character") << "text"
                                              << "AB"
                                              << "close@3"
                                              << "AB"
                                              << "AB ";
        QTest::newRow("letters, Close") << "letters"
                                        << ""
                                        << "close@3"
                                        << "AB"
                                        << "AB";
        QTest::newRow("letters, Exit in fifth character") << "letters"
                                                          << ""
                                                          << "exit@14"
                                                          << "ABCDE "
                                                          << "ABCDE ";
        QTest::newRow("numbers, title bar in group's blank") << "numbers"
                                                             << ""
                                                             << "titlebar#6"
                                                             << "01234 "
                                                             << "01234 ";
        QTest::newRow("letters, Stop then Close") << "letters"
                                                  << ""
                                                  << "stop@1 close@2"
                                                  << "A"
                                                  << "A ";
    }
    void close_duringRun_waitsForTheRun()
    {
        QFETCH(QString, button);
        QFETCH(QString, text);
        QFETCH(QString, clicks);
        QFETCH(QString, heard);
        QFETCH(QString, textAfter);
        RunRig rig;
        rig.host.textArea = text;
        rig.random.script = alphabet();
        rig.schedule(clicks);

        rig.click(button);

        QVERIFY(!rig.pump.overrun());
        QCOMPARE(rig.closeDeferrals, 1);
        QVERIFY(rig.closed);
        QCOMPARE(rig.stateAtClose, QStringLiteral("idle"));
        QCOMPARE(rig.heard(), heard);
        QVERIFY2(rig.elements().endsWith(QLatin1Char(' ')), "last character cut short");
        QCOMPARE(rig.host.textArea, textAfter);
    }

    void close_withNoRunActive_closesAtOnce_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("offs");
        QTest::newRow("Close") << "close" << 1;
        QTest::newRow("Exit") << "exit" << 1;
        QTest::newRow("title bar") << "titlebar" << 0;
    }
    void close_withNoRunActive_closesAtOnce()
    {
        QFETCH(QString, action);
        QFETCH(int, offs);
        RunRig rig;
        rig.host.textArea = QStringLiteral("AB");

        rig.click(action);

        QVERIFY(rig.closed);
        QCOMPARE(rig.closeDeferrals, 0);
        QCOMPARE(rig.control.stopRequest(), 1);
        QCOMPARE(speakerOffs(rig), offs);
        QCOMPARE(rig.host.textArea, QStringLiteral("AB"));
    }

    // A log-off query that is then cancelled: the run stops through its exit alone,
    // without the Stop action's blank, and the window is left fully idle.
    void closeQuery_keptOpen_restoresIdle_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("clicks");
        QTest::addColumn<QString>("heard");
        QTest::addColumn<QString>("textAfter");

        QTest::newRow("text") << "text"
                              << "ABC"
                              << "logoff@1"
                              << "A"
                              << "ABC";
        QTest::newRow("letters, stop exit") << "letters"
                                            << ""
                                            << "logoff@3"
                                            << "AB"
                                            << "AB";
        QTest::newRow("letters, group exit") << "letters"
                                             << ""
                                             << "logoff#6"
                                             << "ABCDE "
                                             << "ABCDE ";
    }
    void closeQuery_keptOpen_restoresIdle()
    {
        QFETCH(QString, button);
        QFETCH(QString, text);
        QFETCH(QString, clicks);
        QFETCH(QString, heard);
        QFETCH(QString, textAfter);
        RunRig rig;
        rig.host.textArea = text;
        rig.random.script = alphabet();
        rig.schedule(clicks);

        rig.click(button);

        QCOMPARE(rig.heard(), heard);
        QCOMPARE(rig.host.textArea, textAfter);
        QCOMPARE(rig.afterRunCalls, 1);
        QVERIFY(!rig.closed);
        QCOMPARE(describeRun(rig), QStringLiteral("idle request=0"));
    }

    // A send button pressed while a stopped run finishes its character starts only
    // once that run has returned; the stopped run never resumes.
    void sendButton_whileStopping_startsAfterOldRun_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("draws");
        QTest::addColumn<QString>("clicks");
        QTest::addColumn<QString>("heard");
        QTest::addColumn<QString>("textAfter");
        QTest::addColumn<bool>("closed");

        // Pressed during the Stop action's own event processing, before A's dash.
        QTest::newRow("letters, then numbers")
            << "letters"
            << "" << QList<int>{0, 7, 8} << "stop@1 numbers@1 stop@4"
            << "A7"
            << "A 7 " << false;
        QTest::newRow("text, then letters") << "text"
                                            << "AB" << QList<int>{2, 3} << "stop@1 letters@1 stop@4"
                                            << "AC"
                                            << "AB C " << false;
        // The Stop blank leaves the caret at the end of the text: the Text run sends
        // the whole text.
        QTest::newRow("letters, then text from the caret") << "letters"
                                                           << "" << QList<int>{0} << "stop@1 text@2"
                                                           << "AA "
                                                           << "A  " << false;
        QTest::newRow("the last press wins")
            << "letters"
            << "" << QList<int>{0, 1, 25, 3} << "stop@1 numbers@1 mixed@1 stop@4"
            << "AZ"
            << "A Z " << false;
        QTest::newRow("a second Stop drops it")
            << "letters"
            << "" << QList<int>{0, 7, 8} << "stop@1 numbers@1 stop@2"
            << "A"
            << "A  " << false;
        QTest::newRow("a close drops it") << "letters"
                                          << "" << QList<int>{0, 7, 8} << "stop@1 numbers@1 close@2"
                                          << "A"
                                          << "A " << true;
    }
    void sendButton_whileStopping_startsAfterOldRun()
    {
        QFETCH(QString, button);
        QFETCH(QString, text);
        QFETCH(QList<int>, draws);
        QFETCH(QString, clicks);
        QFETCH(QString, heard);
        QFETCH(QString, textAfter);
        QFETCH(bool, closed);
        RunRig rig;
        rig.host.textArea = text;
        rig.random.script = draws;
        rig.schedule(clicks);

        rig.click(button);

        QVERIFY(!rig.pump.overrun());
        QCOMPARE(rig.heard(), heard);
        QCOMPARE(rig.host.textArea, textAfter);
        QCOMPARE(rig.closed, closed);
        QCOMPARE(rig.host.state(), QStringLiteral("idle"));
        QVERIFY(!rig.control.isRunActive());
    }

    // A run of hundreds of characters on the virtual clock, stopped late: the text
    // holds exactly what sounded.
    void longRun_textMatchesSound()
    {
        RunRig rig;
        rig.random.script.clear();
        rig.schedule(QStringLiteral("stop#600"));

        rig.click(QStringLiteral("letters"));

        QVERIFY(!rig.pump.overrun());
        QCOMPARE(rig.host.textArea.size(), 601);
        QCOMPARE(rig.heard(), rig.host.textArea.chopped(1));
    }
};

QTEST_GUILESS_MAIN(RunControlTest)
#include "runcontrol_test.moc"
