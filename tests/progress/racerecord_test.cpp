// What a callsign race adds to the history: each callsign as sent and typed with its
// speed, reaction, repeat and points, and its characters checked answer by answer, so
// that the record is storable and reads back as it was.
#include "practice/callsignrace.h"
#include "progress/racerecord.h"
#include "shell/historyline.h"

#include <QTest>

using keyloft::practice::CallsignRace;
using keyloft::progress::raceRecord;
using keyloft::shell::HistoryRecord;
using keyloft::shell::RaceCallsign;

class RaceRecordTest : public QObject
{
    Q_OBJECT

private slots:
    void record_ofEachCallsignAndItsCharacters_data();
    void record_ofEachCallsignAndItsCharacters();
};

void RaceRecordTest::record_ofEachCallsignAndItsCharacters_data()
{
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<int>("correct");
    QTest::addColumn<int>("extra");
    // Some of the characters: code, sent, correct, missed, and what it was taken for.
    QTest::addColumn<QStringList>("characters");

    QTest::newRow("all right") << QStringList{"K1ABC", "G4Z", "DL/W9XY/P"} << 17 << 0
                               << QStringList{"/ 2 2 0", "C 1 1 0", "Z 1 1 0"};
    QTest::newRow("a character wrong, a callsign not copied")
        << QStringList{"K1ABC", "", "DL/W9XV/P"} << 13 << 0
        << QStringList{"G 1 0 1", "4 1 0 1", "Y 1 0 0 V"};
    // Each answer is checked against its own callsign: a C left out of the first and
    // typed at the head of the next is missed in the one and extra in the other.
    QTest::newRow("a character typed into the next answer")
        << QStringList{"K1AB", "CG4Z", "DL/W9XY/P"} << 16 << 1 << QStringList{"C 1 0 1", "G 1 1 0"};
}

void RaceRecordTest::record_ofEachCallsignAndItsCharacters()
{
    QFETCH(QStringList, typed);
    QFETCH(int, correct);
    QFETCH(int, extra);
    QFETCH(QStringList, characters);
    const QStringList callsigns{"K1ABC", "G4Z", "DL/W9XY/P"};
    CallsignRace race(callsigns, {20, 1, 2});
    race.repeat();
    for (qsizetype i = 0; i < typed.size(); ++i)
        race.answer(typed.at(i), 300 + 100 * int(i));
    const QDateTime time(QDate(2024, 6, 8), QTime(21, 0), Qt::OffsetFromUTC, 7200);

    const HistoryRecord record = raceRecord(race, time);
    QCOMPARE(record.kind, HistoryRecord::RunKind::Race);
    QCOMPARE(record.time, time);
    QCOMPARE(record.time.timeSpec(), Qt::UTC);
    QCOMPARE(record.race.size(), 3);
    for (qsizetype i = 0; i < record.race.size(); ++i) {
        const CallsignRace::Result &result = race.results().at(std::size_t(i));
        QCOMPARE(record.race.at(i),
                 (RaceCallsign{result.sent, result.typed, result.wpm, result.reactionMs,
                               result.repeated, result.points}));
    }
    QVERIFY(record.race.first().repeated);
    QCOMPARE(record.sent, 17);
    QCOMPARE(record.correct, correct);
    QCOMPARE(record.extra, extra);
    for (const QString &row : characters) {
        const QStringList fields = row.split(u' ');
        const auto &counts = record.characters.at(fields.at(0).at(0).unicode());
        QCOMPARE(counts.sent, fields.at(1).toInt());
        QCOMPARE(counts.correct, fields.at(2).toInt());
        QCOMPARE(counts.missed, fields.at(3).toInt());
        if (fields.size() > 4)
            QCOMPARE(counts.mistakenFor.at(fields.at(4).at(0).unicode()), 1);
    }

    QVERIFY(keyloft::shell::isStorable(record));
    QCOMPARE(keyloft::shell::parseHistoryLine(keyloft::shell::historyLine(record).chopped(1)),
             std::optional(record));
}

QTEST_GUILESS_MAIN(RaceRecordTest)
#include "racerecord_test.moc"
