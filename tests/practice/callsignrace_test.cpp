// The rules of the callsign race: the points of a callsign, how an answer is judged,
// how the speed follows the answers within its bounds, the one repeat per callsign,
// and the callsigns drawn as Practice Text draws them.
#include "practice/callsignrace.h"
#include "practice/material/material.h"
#include "scoring/racescore.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>

using keyloft::practice::CallsignRace;
using keyloft::practice::raceAnswer;
using keyloft::practice::raceCallsigns;
using keyloft::scoring::racePoints;

class CallsignRaceTest : public QObject
{
    Q_OBJECT

private slots:
    void points_byLengthSpeedAndRepeat_data();
    void points_byLengthSpeedAndRepeat();
    void answers_judgedScoredAndFollowedBySpeed_data();
    void answers_judgedScoredAndFollowedBySpeed();
    void answer_onlyTheWholeCallsignIsRight_data();
    void answer_onlyTheWholeCallsignIsRight();
    void repeat_oncePerCallsign();
    void over_takesNoMoreAnswers();
    void callsigns_drawnAsPracticeTextDrawsThem();
};

void CallsignRaceTest::points_byLengthSpeedAndRepeat_data()
{
    QTest::addColumn<QString>("callsign");
    QTest::addColumn<int>("wpm");
    QTest::addColumn<bool>("right");
    QTest::addColumn<bool>("repeated");
    QTest::addColumn<int>("points");

    QTest::newRow("right at once") << "K1ABC" << 20 << true << false << 100;
    QTest::newRow("right after a repeat: half") << "K1ABC" << 20 << true << true << 50;
    QTest::newRow("an odd half rounded down") << "K1ABC" << 21 << true << true << 52;
    QTest::newRow("the slashes count") << "DL/K1ABC/P" << 25 << true << false << 250;
    QTest::newRow("twice as fast, twice the points") << "K1ABC" << 40 << true << false << 200;
    QTest::newRow("the longest own callsign at the top speed")
        << "ABCDEFGHIJKLMNOPQRS1" << 60 << true << false << 1200;
    QTest::newRow("wrong") << "K1ABC" << 20 << false << false << 0;
    QTest::newRow("wrong after a repeat") << "K1ABC" << 20 << false << true << 0;
}

void CallsignRaceTest::points_byLengthSpeedAndRepeat()
{
    QFETCH(QString, callsign);
    QFETCH(int, wpm);
    QFETCH(bool, right);
    QFETCH(bool, repeated);
    QFETCH(int, points);
    QCOMPARE(racePoints(int(callsign.size()), wpm, right, repeated), points);
    // The race scores each answer by that rule, at the speed it sent the callsign.
    CallsignRace race({callsign}, {wpm, 1, 2});
    if (repeated)
        QVERIFY(race.repeat());
    const CallsignRace::Result result =
        race.answer(right ? callsign : callsign + QStringLiteral("X"), 300);
    QCOMPARE(result.points, points);
    QCOMPARE(result.wpm, wpm);
    QCOMPARE(race.points(), points);
}

void CallsignRaceTest::answers_judgedScoredAndFollowedBySpeed_data()
{
    QTest::addColumn<int>("startWpm");
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QList<bool>>("repeats");
    QTest::addColumn<QList<int>>("sentAt");
    QTest::addColumn<QList<int>>("points");
    QTest::addColumn<int>("lastWpm");
    QTest::addColumn<int>("topWpm");

    // K1ABC, DL/W9XY/P, G4Z, JA1QRP; one wpm up after a right answer, two down after a
    // wrong one.
    QTest::newRow("all right, in lower case")
        << 20 << QStringList{"k1abc", "dl/w9xy/p", "g4z", "ja1qrp"}
        << QList<bool>{false, false, false, false} << QList<int>{20, 21, 22, 23}
        << QList<int>{100, 189, 66, 138} << 24 << 23;
    QTest::newRow("wrong, right, nothing, right")
        << 20 << QStringList{"K1ABD", "DL/W9XY/P", "", "JA1QRP"}
        << QList<bool>{false, false, false, false} << QList<int>{20, 18, 19, 17}
        << QList<int>{0, 162, 0, 102} << 18 << 18;
    // A repeat halves the points but not the step: a right answer is right.
    QTest::newRow("repeated, right and wrong")
        << 20 << QStringList{"K1ABC", "DL/W9XY", "G4Z", "JA1QRP"}
        << QList<bool>{true, true, false, true} << QList<int>{20, 21, 19, 20}
        << QList<int>{50, 0, 57, 60} << 21 << 20;
    QTest::newRow("held at the top")
        << 59 << QStringList{"K1ABC", "DL/W9XY/P", "G4Z", "JA1QRP"}
        << QList<bool>{false, false, false, false} << QList<int>{59, 60, 60, 60}
        << QList<int>{295, 540, 180, 360} << 60 << 60;
    QTest::newRow("held at the bottom")
        << 8 << QStringList{"X", "X", "X", "JA1QRP"} << QList<bool>{false, false, false, false}
        << QList<int>{8, 6, 5, 5} << QList<int>{0, 0, 0, 30} << 6 << 5;
    QTest::newRow("none right") << 20 << QStringList{"", "", "", ""}
                                << QList<bool>{false, false, false, false}
                                << QList<int>{20, 18, 16, 14} << QList<int>{0, 0, 0, 0} << 12 << 0;
    QTest::newRow("a start beyond the range")
        << 99 << QStringList{"K1ABC", "", "", ""} << QList<bool>{false, false, false, false}
        << QList<int>{60, 60, 58, 56} << QList<int>{300, 0, 0, 0} << 54 << 60;
}

void CallsignRaceTest::answers_judgedScoredAndFollowedBySpeed()
{
    QFETCH(int, startWpm);
    QFETCH(QStringList, typed);
    QFETCH(QList<bool>, repeats);
    QFETCH(QList<int>, sentAt);
    QFETCH(QList<int>, points);
    QFETCH(int, lastWpm);
    QFETCH(int, topWpm);
    const QStringList callsigns{"K1ABC", "DL/W9XY/P", "G4Z", "JA1QRP"};
    CallsignRace race(callsigns, {startWpm, 1, 2});
    QCOMPARE(race.firstWpm(), std::clamp(startWpm, 5, 60));
    int total = 0;
    int right = 0;
    for (qsizetype i = 0; i < callsigns.size(); ++i) {
        QCOMPARE(race.current(), callsigns.at(i));
        QCOMPARE(race.wpm(), sentAt.at(i));
        if (repeats.at(i))
            QVERIFY(race.repeat());
        const CallsignRace::Result result = race.answer(typed.at(i), 250 + int(i));
        QCOMPARE(result.sent, callsigns.at(i));
        QCOMPARE(result.typed, typed.at(i).toUpper());
        QCOMPARE(result.wpm, sentAt.at(i));
        QCOMPARE(result.repeated, repeats.at(i));
        QCOMPARE(result.reactionMs, 250 + int(i));
        QCOMPARE(result.points, points.at(i));
        total += result.points;
        right += result.right ? 1 : 0;
    }
    QVERIFY(race.isOver());
    QVERIFY(race.current().isEmpty());
    QCOMPARE(race.wpm(), lastWpm);
    QCOMPARE(race.topWpm(), topWpm);
    QCOMPARE(race.points(), total);
    QCOMPARE(race.right(), right);
    QCOMPARE(race.answered(), 4);
    QCOMPARE(int(race.results().size()), 4);
}

void CallsignRaceTest::answer_onlyTheWholeCallsignIsRight_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("judged");
    QTest::addColumn<bool>("right");

    QTest::newRow("exact") << "DL/K1ABC"
                           << "DL/K1ABC" << true;
    QTest::newRow("lower case") << "dl/k1abc"
                                << "DL/K1ABC" << true;
    // No callsign holds a blank or a mark: they are left out of the answer.
    QTest::newRow("blanks around and within") << " DL/K1 ABC "
                                              << "DL/K1ABC" << true;
    QTest::newRow("a mark") << "DL/K1ABC?"
                            << "DL/K1ABC" << true;
    QTest::newRow("an accented letter") << "DL/K1ÄBC"
                                        << "DL/K1BC" << false;
    QTest::newRow("one character short") << "DL/K1AB"
                                         << "DL/K1AB" << false;
    QTest::newRow("one character more") << "DL/K1ABCD"
                                        << "DL/K1ABCD" << false;
    QTest::newRow("the prefix left out") << "K1ABC"
                                         << "K1ABC" << false;
    QTest::newRow("one character wrong") << "DL/K1ABG"
                                         << "DL/K1ABG" << false;
    QTest::newRow("nothing") << ""
                             << "" << false;
}

void CallsignRaceTest::answer_onlyTheWholeCallsignIsRight()
{
    QFETCH(QString, typed);
    QFETCH(QString, judged);
    QFETCH(bool, right);
    QCOMPARE(raceAnswer(typed), judged);
    CallsignRace race({QStringLiteral("DL/K1ABC")}, {});
    const CallsignRace::Result result = race.answer(typed, -40);
    QCOMPARE(result.typed, judged);
    QCOMPARE(result.right, right);
    QCOMPARE(race.right(), right ? 1 : 0);
    // Enter before the sound had ended counts as 0 ms.
    QCOMPARE(result.reactionMs, 0);
}

void CallsignRaceTest::repeat_oncePerCallsign()
{
    CallsignRace race({QStringLiteral("K1ABC"), QStringLiteral("G4Z")}, {});
    QVERIFY(!race.isRepeated());
    QVERIFY(race.repeat());
    QVERIFY(race.isRepeated());
    QVERIFY(!race.repeat());
    QVERIFY(race.answer(QStringLiteral("K1ABC"), 100).repeated);
    // The next callsign has its own.
    QVERIFY(!race.isRepeated());
    QVERIFY(!race.answer(QStringLiteral("G4Z"), 100).repeated);
    QVERIFY(!race.repeat());
}

void CallsignRaceTest::over_takesNoMoreAnswers()
{
    CallsignRace race({QStringLiteral("K1ABC")}, {20, 3, 3});
    race.answer(QStringLiteral("K1ABC"), 100);
    QVERIFY(race.isOver());
    const CallsignRace::Result after = race.answer(QStringLiteral("K1ABC"), 100);
    QVERIFY(after.sent.isEmpty());
    QCOMPARE(race.answered(), 1);
    QCOMPARE(race.points(), 100);
    QCOMPARE(race.wpm(), 23);
}

void CallsignRaceTest::callsigns_drawnAsPracticeTextDrawsThem()
{
    // The same seed gives the callsigns of Practice Text's text, in its order.
    keyloft::practice::MaterialRequest request;
    request.kind = keyloft::practice::MaterialKind::Callsigns;
    request.amount = 50;
    request.seed = 4242;
    const QStringList written = keyloft::practice::makeMaterial(request).text.split(
        QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    QCOMPARE(written.size(), 50);
    QCOMPARE(raceCallsigns(50, {}, 4242), written);
    QVERIFY(raceCallsigns(50, {}, 4243) != written);
    for (const QString &callsign : written)
        QCOMPARE(raceAnswer(callsign), callsign);

    // From the learner's own list: only its callsigns, drawn at random.
    const QStringList own{"K1ABC", "DL/W9XY/P", "G4Z"};
    const QStringList drawn = raceCallsigns(30, own, 7);
    QCOMPARE(drawn.size(), 30);
    for (const QString &callsign : drawn)
        QVERIFY2(own.contains(callsign), qPrintable(callsign));
    QVERIFY(QSet<QString>(drawn.cbegin(), drawn.cend()).size() > 1);
}

QTEST_GUILESS_MAIN(CallsignRaceTest)
#include "callsignrace_test.moc"
