#include "shell/historystats.h"

#include <QStringList>
#include <QTest>

using keyloft::shell::accuracyOverTime;
using keyloft::shell::CharacterAccuracy;
using keyloft::shell::characterAccuracy;
using keyloft::shell::CharacterCounts;
using keyloft::shell::HistoryRecord;
using keyloft::shell::reactionTimes;
using Kind = HistoryRecord::RunKind;

namespace {

HistoryRecord dayRecord(int day, Kind kind, std::map<char32_t, CharacterCounts> characters)
{
    HistoryRecord record;
    record.time = QDateTime(QDate(2024, 6, day), QTime(12, 0), Qt::UTC);
    record.kind = kind;
    for (const auto &[code, counts] : characters) {
        record.sent += counts.sent;
        record.correct += counts.correct;
    }
    record.characters = std::move(characters);
    return record;
}

// Oldest first. E is always right; T goes from bad to good; M is mistaken for two others.
QList<HistoryRecord> history()
{
    return {
        dayRecord(1, Kind::Letters,
                  {{U'E', {10, 10, 0, {}, {}}},
                   {U'T', {10, 2, 4, {{U'M', 4}}, {}}},
                   {U'M', {4, 3, 1, {}, {}}}}),
        dayRecord(2, Kind::Mixed, {{U'E', {5, 5, 0, {}, {}}}, {U'M', {4, 2, 0, {{U'O', 2}}, {}}}}),
        dayRecord(3, Kind::Letters,
                  {{U'T', {10, 10, 0, {}, {}}}, {U'M', {2, 1, 0, {{U'T', 1}}, {}}}}),
        dayRecord(4, Kind::Text, {}),
    };
}

// A drill record: per character, how often it was sounded and its median reaction, all
// answered right.
HistoryRecord drillOf(int day, const QList<std::tuple<char32_t, int, int>> &answers)
{
    std::map<char32_t, CharacterCounts> characters;
    for (const auto &[code, sent, ms] : answers)
        characters[code] = {sent, sent, 0, {}, ms};
    HistoryRecord record = dayRecord(day, Kind::Drill, std::move(characters));
    record.drill = keyloft::shell::DrillFields{20, 20};
    return record;
}

// "K 412 5; E 200 3": K's median 412 ms over 5 answers, then E's.
QString describeReactions(const QList<HistoryRecord> &records)
{
    QStringList out;
    for (const auto &r : reactionTimes(records))
        out << QStringLiteral("%1 %2 %3")
                   .arg(QString::fromUcs4(&r.character, 1))
                   .arg(r.medianMs)
                   .arg(r.sent);
    return out.join(QLatin1String("; "));
}

// "M 10 6 1 O2 T1": M sent 10 times, 6 right, once missed, twice taken for O, once for T.
QString describe(const QList<CharacterAccuracy> &list)
{
    QStringList out;
    for (const CharacterAccuracy &a : list) {
        QString line = QStringLiteral("%1 %2 %3 %4")
                           .arg(QString::fromUcs4(&a.character, 1))
                           .arg(a.sent)
                           .arg(a.correct)
                           .arg(a.missed);
        for (const auto &[written, count] : a.mistakenFor)
            line += u' ' + QString::fromUcs4(&written, 1) + QString::number(count);
        out << line;
    }
    return out.join(QLatin1String("; "));
}

} // namespace

class HistoryStatsTest : public QObject
{
    Q_OBJECT

private slots:
    // Summed over the last checks, most missed first (error rate, then errors, then code).
    void characterAccuracy_overLastChecks_data()
    {
        QTest::addColumn<qsizetype>("lastChecks");
        QTest::addColumn<QString>("table");

        const QString allTime = QStringLiteral("T 20 12 4 M4; M 10 6 1 O2 T1; E 15 15 0");
        QTest::newRow("all time") << qsizetype(-1) << allTime;
        QTest::newRow("more than there are") << qsizetype(10) << allTime;
        QTest::newRow("last three") << qsizetype(3) << "M 6 3 0 O2 T1; E 5 5 0; T 10 10 0";
        QTest::newRow("last two") << qsizetype(2) << "M 2 1 0 T1; T 10 10 0";
        QTest::newRow("last one: a check of nothing") << qsizetype(1) << "";
        QTest::newRow("none") << qsizetype(0) << "";
    }
    void characterAccuracy_overLastChecks()
    {
        QFETCH(qsizetype, lastChecks);
        QFETCH(QString, table);
        QCOMPARE(describe(characterAccuracy(history(), lastChecks)), table);
    }

    // Equal rates: the character with more errors first, then the lower code.
    void characterAccuracy_tiesBrokenByErrorsThenCode()
    {
        const QList<HistoryRecord> records{dayRecord(1, Kind::Letters,
                                                     {{U'B', {2, 1, 1, {}, {}}},
                                                      {U'A', {2, 1, 1, {}, {}}},
                                                      {U'C', {4, 2, 2, {}, {}}},
                                                      {U'D', {3, 3, 0, {}, {}}}})};
        QCOMPARE(describe(characterAccuracy(records)),
                 QStringLiteral("C 4 2 2; A 2 1 1; B 2 1 1; D 3 3 0"));
        const CharacterAccuracy c = characterAccuracy(records).first();
        QCOMPARE(c.errors(), 2);
        QCOMPARE(c.accuracy(), 0.5);
        QCOMPARE(c.errorRate(), 0.5);
    }

    // A drill's answers count like any check's: in the accuracy, and so in the weights
    // of the adaptive practice.
    void characterAccuracy_countsDrills()
    {
        HistoryRecord drill = drillOf(5, {{U'T', 4, 300}});
        drill.characters[U'T'] = {4, 1, 0, {{U'M', 3}}, 300};
        drill.correct = 1;
        QCOMPARE(describe(characterAccuracy(history() << drill, 3)), "M 2 1 0 T1; T 14 11 0 M3");
    }

    // The median of the drills' medians, each weighted by the times its character was
    // sounded; slowest first, then by code; other records and characters of no drill
    // left out.
    void reactionTimes_weightedMedianSlowestFirst_data()
    {
        QTest::addColumn<QList<HistoryRecord>>("records");
        QTest::addColumn<QString>("table");

        QTest::newRow("no drill") << history() << "";
        QTest::newRow("one drill")
            << QList<HistoryRecord>{drillOf(1, {{U'E', 3, 200}, {U'K', 5, 412}, {U'A', 1, 0}})}
            << "K 412 5; E 200 3; A 0 1";
        QTest::newRow("weighted: the drill of more answers outweighs two")
            << QList<HistoryRecord>{drillOf(1, {{U'K', 1, 900}}), drillOf(2, {{U'K', 5, 400}}),
                                    drillOf(3, {{U'K', 1, 800}})}
            << "K 400 7";
        QTest::newRow("weighted: counted once each they would give 350")
            << QList<HistoryRecord>{drillOf(1, {{U'K', 1, 100}}), drillOf(2, {{U'K', 3, 500}}),
                                    drillOf(3, {{U'K', 1, 900}}), drillOf(4, {{U'K', 4, 200}})}
            << "K 200 9";
        QTest::newRow("even count: the mean of the two middle ones, half up")
            << QList<HistoryRecord>{drillOf(1, {{U'K', 2, 401}}), drillOf(2, {{U'K', 2, 300}})}
            << "K 351 4";
        QTest::newRow("a character in some drills only, among other checks")
            << (history() << drillOf(5, {{U'E', 2, 250}, {U'T', 1, 600}})
                          << drillOf(6, {{U'E', 1, 310}, {U'M', 1, 250}}))
            << "T 600 1; E 250 3; M 250 1";
        QTest::newRow("largest times") << QList<HistoryRecord>{drillOf(1, {{U'K', 1, 2147483647}}),
                                                               drillOf(2, {{U'K', 1, 2147483646}})}
                                       << "K 2147483647 2";
    }
    void reactionTimes_weightedMedianSlowestFirst()
    {
        QFETCH(QList<HistoryRecord>, records);
        QFETCH(QString, table);
        QCOMPARE(describeReactions(records), table);
    }

    void accuracyOverTime_oneEntryPerCheckInOrder()
    {
        const auto list = accuracyOverTime(history());
        QStringList out;
        for (const auto &check : list)
            out << QStringLiteral("%1 %2 %3/%4 %5%")
                       .arg(check.time.date().day())
                       .arg(int(check.kind))
                       .arg(check.correct)
                       .arg(check.sent)
                       .arg(check.percent());
        QCOMPARE(out.join(QLatin1String("; ")),
                 QStringLiteral("1 %1 15/24 62.5%; 2 %2 7/9 77.7778%; 3 %1 11/12 91.6667%; "
                                "4 %3 0/0 0%")
                     .arg(int(Kind::Letters))
                     .arg(int(Kind::Mixed))
                     .arg(int(Kind::Text)));
    }

    // Every figure of a whole check scores the copy as one: the characters written
    // with nothing sent for them weigh as much as those missed, per check and per
    // ratio of the band's noise alike.
    void wholeCheckFigures_countExtras()
    {
        HistoryRecord flooded = dayRecord(1, Kind::Letters, {{U'K', {3, 3, 0, {}, {}}}});
        flooded.extra = 9;
        flooded.snrTenthsDb = -30;
        HistoryRecord clean = dayRecord(2, Kind::Letters, {{U'K', {4, 3, 1, {}, {}}}});
        clean.snrTenthsDb = -30;

        const QList<keyloft::shell::CheckAccuracy> overTime = accuracyOverTime({flooded, clean});
        QCOMPARE(overTime.first().extra, 9);
        QCOMPARE(overTime.first().percent(), 25.0);
        QCOMPARE(overTime.last().percent(), 75.0);

        const QList<keyloft::shell::SnrAccuracy> bySnr =
            keyloft::shell::accuracyBySnr({flooded, clean});
        QCOMPARE(bySnr.size(), 1);
        QCOMPARE(bySnr.first().extra, 9);
        QCOMPARE(bySnr.first().percent(), 100.0 * 6 / 16);
    }
};

QTEST_GUILESS_MAIN(HistoryStatsTest)
#include "historystats_test.moc"
