#include "shell/historystats.h"

#include <QStringList>
#include <QTest>

using keyloft::shell::accuracyOverTime;
using keyloft::shell::CharacterAccuracy;
using keyloft::shell::characterAccuracy;
using keyloft::shell::CharacterCounts;
using keyloft::shell::HistoryRecord;
using Kind = HistoryRecord::RunKind;

namespace {

HistoryRecord makeRecord(int day, Kind kind, std::map<char32_t, CharacterCounts> characters)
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
        makeRecord(1, Kind::Letters,
                   {{U'E', {10, 10, 0, {}, {}}},
                    {U'T', {10, 2, 4, {{U'M', 4}}, {}}},
                    {U'M', {4, 3, 1, {}, {}}}}),
        makeRecord(2, Kind::Mixed, {{U'E', {5, 5, 0, {}, {}}}, {U'M', {4, 2, 0, {{U'O', 2}}, {}}}}),
        makeRecord(3, Kind::Letters,
                   {{U'T', {10, 10, 0, {}, {}}}, {U'M', {2, 1, 0, {{U'T', 1}}, {}}}}),
        makeRecord(4, Kind::Text, {}),
    };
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
        const QList<HistoryRecord> records{makeRecord(1, Kind::Letters,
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
};

QTEST_GUILESS_MAIN(HistoryStatsTest)
#include "historystats_test.moc"
