// The races' figures from the history: each race in a line, and the best first.
#include "shell/racestats.h"

#include <QTest>

using keyloft::shell::HistoryRecord;
using keyloft::shell::RaceCallsign;
using keyloft::shell::RaceSummary;

namespace {

QDateTime raceTime(int hour)
{
    return QDateTime(QDate(2024, 6, 1), QTime(hour, 0), Qt::UTC);
}

// A race whose callsigns were each sent at one of wpms, K1ABC copied right where right
// says so (its points are its length times its speed then), and missed otherwise.
HistoryRecord raceOf(int hour, const QList<int> &wpms, const QList<bool> &right)
{
    HistoryRecord record;
    record.time = raceTime(hour);
    record.kind = HistoryRecord::RunKind::Race;
    for (qsizetype i = 0; i < wpms.size(); ++i) {
        const bool copied = right.at(i);
        record.race.append({QStringLiteral("K1ABC"), copied ? QStringLiteral("K1ABC") : QString(),
                            wpms.at(i), 400, false, copied ? 5 * wpms.at(i) : 0});
    }
    return record;
}

HistoryRecord lettersAt(int hour)
{
    HistoryRecord record;
    record.time = raceTime(hour);
    record.kind = HistoryRecord::RunKind::Letters;
    return record;
}

} // namespace

class RaceStatsTest : public QObject
{
    Q_OBJECT

private slots:
    // A race's top speed is the fastest callsign copied right, not the fastest sent:
    // a race that ends on a wrong answer sent faster than any right one keeps the
    // right one's.
    void summaries_inTheOrderRun()
    {
        const QList<HistoryRecord> records = {
            raceOf(1, {20, 21, 22}, {true, true, false}),
            lettersAt(2),
            raceOf(3, {30, 28}, {false, false}),
            raceOf(4, {25}, {true}),
        };
        const QList<RaceSummary> expected = {
            {raceTime(1), 3, 2, 205, 21},
            {raceTime(3), 2, 0, 0, 0},
            {raceTime(4), 1, 1, 125, 25},
        };
        QCOMPARE(keyloft::shell::raceSummaries(records), expected);
        QVERIFY(keyloft::shell::raceSummaries({lettersAt(1)}).isEmpty());
    }

    // Best first: by points; of equal points the faster; of those the earlier.
    void best_byPointsThenSpeedThenTime()
    {
        const QList<HistoryRecord> records = {
            raceOf(1, {20}, {true}),            // 100 points at 20
            raceOf(2, {25, 20}, {true, false}), // 125 at 25
            raceOf(3, {10, 10}, {true, true}),  // 100 at 10
            raceOf(4, {20}, {true}),            // 100 at 20, later than the first
            raceOf(5, {40}, {false}),           // nothing
        };
        QList<int> hours;
        for (const RaceSummary &best : keyloft::shell::bestRaces(records))
            hours << best.time.time().hour();
        QCOMPARE(hours, (QList<int>{2, 1, 4, 3, 5}));
    }
};

QTEST_GUILESS_MAIN(RaceStatsTest)
#include "racestats_test.moc"
