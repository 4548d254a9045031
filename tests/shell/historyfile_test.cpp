#include "filesizelimit.h"
#include "shell/historyfile.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <unistd.h>

using keyloft::shell::appendedHistory;
using keyloft::shell::appendHistory;
using keyloft::shell::CharacterCounts;
using keyloft::shell::CourseLessonFields;
using keyloft::shell::DrillFields;
using keyloft::shell::historyLine;
using keyloft::shell::HistoryReadResult;
using keyloft::shell::HistoryRecord;
using keyloft::shell::isStorable;
using keyloft::shell::loadHistory;
using keyloft::shell::parseHistory;
using keyloft::shell::RaceCallsign;
using keyloft::shell::replacedHistory;
using keyloft::shell::replaceHistory;
using testfiles::readFile;
using testfiles::withNul;
using testfiles::writeFile;
using Status = HistoryReadResult::Status;
using Kind = HistoryRecord::RunKind;
using RecordChange = std::function<void(HistoryRecord &)>;

Q_DECLARE_METATYPE(RecordChange)
Q_DECLARE_METATYPE(Status)
Q_DECLARE_METATYPE(Kind)

namespace {

QDateTime utc(int day, int hour, int minute, int second)
{
    return QDateTime(QDate(2024, 6, day), QTime(hour, minute, second), Qt::UTC);
}

// A record whose totals are its characters' sums.
HistoryRecord makeRecord(const QDateTime &time, Kind kind, int extra,
                         std::map<char32_t, CharacterCounts> characters)
{
    HistoryRecord record;
    record.time = time;
    record.kind = kind;
    record.extra = extra;
    for (const auto &[code, counts] : characters) {
        record.sent += counts.sent;
        record.correct += counts.correct;
    }
    record.characters = std::move(characters);
    return record;
}

// Three checks of different kinds: mistakes, misses, a character beyond 16 bits written
// for one sent, and a check of nothing.
QList<HistoryRecord> sampleRecords()
{
    return {
        makeRecord(utc(1, 18, 30, 5), Kind::Letters, 1,
                   {{U'A', {2, 1, 0, {{U'E', 1}}, {}}}, {U'B', {3, 2, 1, {}, {}}}}),
        makeRecord(utc(2, 7, 0, 0), Kind::Mixed, 0,
                   {{U'?', {4, 1, 1, {{U'Ü', 1}, {U'\U0001F600', 1}}, {}}},
                    {0xC9, {1, 1, 0, {}, {}}},
                    {U'7', {10, 10, 0, {}, {}}}}),
        makeRecord(utc(3, 23, 59, 59), Kind::Text, 12, {}),
    };
}

// A drill: started at 20 wpm, ended at 22; A answered once with the key B.
HistoryRecord drillRecord()
{
    HistoryRecord record = makeRecord(utc(4, 8, 15, 0), Kind::Drill, 0,
                                      {{U'A', {3, 2, 0, {{U'B', 1}}, 412}},
                                       {U'K', {2, 2, 0, {}, 0}},
                                       {U'\U0001F600', {1, 1, 0, {}, 2147483647}}});
    record.drill = DrillFields{20, 22};
    return record;
}

// A race of three callsigns: K1ABC copied, DL/W9XY/P heard twice and its Y taken for a
// V, G4Z not copied at all.
HistoryRecord raceSample()
{
    HistoryRecord record = makeRecord(utc(8, 19, 0, 0), Kind::Race, 0,
                                      {{U'/', {2, 2, 0, {}, {}}},
                                       {U'1', {1, 1, 0, {}, {}}},
                                       {U'4', {1, 0, 1, {}, {}}},
                                       {U'9', {1, 1, 0, {}, {}}},
                                       {U'A', {1, 1, 0, {}, {}}},
                                       {U'B', {1, 1, 0, {}, {}}},
                                       {U'C', {1, 1, 0, {}, {}}},
                                       {U'D', {1, 1, 0, {}, {}}},
                                       {U'G', {1, 0, 1, {}, {}}},
                                       {U'K', {1, 1, 0, {}, {}}},
                                       {U'L', {1, 1, 0, {}, {}}},
                                       {U'P', {1, 1, 0, {}, {}}},
                                       {U'W', {1, 1, 0, {}, {}}},
                                       {U'X', {1, 1, 0, {}, {}}},
                                       {U'Y', {1, 0, 0, {{U'V', 1}}, {}}},
                                       {U'Z', {1, 0, 1, {}, {}}}});
    record.race = {{QStringLiteral("K1ABC"), QStringLiteral("K1ABC"), 20, 412, false, 100},
                   {QStringLiteral("DL/W9XY/P"), QStringLiteral("DL/W9XV/P"), 21, 980, true, 0},
                   {QStringLiteral("G4Z"), QString(), 19, 2000, false, 0}};
    return record;
}

// Each sample record's line and where it ends in the file: the header comes first.
QByteArray sampleFile(QList<qsizetype> *lineEnds = nullptr)
{
    QByteArray file;
    for (const HistoryRecord &record : sampleRecords()) {
        file = *appendedHistory(file, record);
        if (lineEnds)
            *lineEnds << file.size() - 1; // before the LF
    }
    return file;
}

const auto everyEntry = QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot;

} // namespace

class HistoryFileTest : public QObject
{
    Q_OBJECT

private slots:
    // The documented line, field for field; the time in UTC to the second.
    void historyLine_writesTheDocumentedFormat_data()
    {
        QTest::addColumn<RecordChange>("change");
        QTest::addColumn<QByteArray>("line");

        const QByteArray plain = "check 2024-06-01T18:30:05Z letters 5 3 1 "
                                 "0041:2:1:0:0045=1 0042:3:2:1 end\n";
        QTest::newRow("letters") << RecordChange([](HistoryRecord &) {}) << plain;
        QTest::newRow("time in another zone, with milliseconds")
            << RecordChange([](HistoryRecord &r) {
                   r.time = QDateTime(QDate(2024, 6, 1), QTime(20, 30, 5, 999), Qt::OffsetFromUTC,
                                      2 * 3600);
               })
            << plain;
        QTest::newRow("kinds") << RecordChange([](HistoryRecord &r) { r.kind = Kind::Numbers; })
                               << QByteArray(plain).replace("letters", "numbers");
        QTest::newRow("codes of five and six digits, sorted")
            << RecordChange([](HistoryRecord &r) {
                   r.characters[U'A'].mistakenFor = {{U'\U0010FFFD', 1}};
                   r.characters[U'B'].missed = 0;
                   r.characters[U'B'].mistakenFor = {{U'\U0001F600', 1}};
               })
            << QByteArray("check 2024-06-01T18:30:05Z letters 5 3 1 "
                          "0041:2:1:0:10FFFD=1 0042:3:2:0:1F600=1 end\n");
        QTest::newRow("nothing sent") << RecordChange([](HistoryRecord &r) {
            r = makeRecord(QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC), Kind::Text, 0, {});
        }) << QByteArray("check 0001-01-01T00:00:00Z text 0 0 0 end\n");
        QTest::newRow("course: lesson and both speeds after the kind")
            << RecordChange([](HistoryRecord &r) {
                   r.kind = Kind::Course;
                   r.course = CourseLessonFields{7, 20, 10};
               })
            << QByteArray("check 2024-06-01T18:30:05Z course 7 20 10 5 3 1 "
                          "0041:2:1:0:0045=1 0042:3:2:1 end\n");
        QTest::newRow("drill: both speeds after the kind, a reaction ending each character")
            << RecordChange([](HistoryRecord &r) {
                   r.kind = Kind::Drill;
                   r.drill = DrillFields{20, 1};
                   r.characters[U'A'].reactionMs = 412;
                   r.characters[U'B'].reactionMs = 0;
               })
            << QByteArray("check 2024-06-01T18:30:05Z drill 20 1 5 3 1 "
                          "0041:2:1:0:0045=1/412 0042:3:2:1/0 end\n");
        QTest::newRow("race: its callsigns after the kind, then its characters")
            << RecordChange([](HistoryRecord &r) { r = raceSample(); })
            << QByteArray("check 2024-06-08T19:00:00Z race 3 K1ABC:K1ABC:20:412:0:100 "
                          "DL/W9XY/P:DL/W9XV/P:21:980:1:0 G4Z::19:2000:0:0 17 13 0 "
                          "002F:2:2:0 0031:1:1:0 0034:1:0:1 0039:1:1:0 0041:1:1:0 0042:1:1:0 "
                          "0043:1:1:0 0044:1:1:0 0047:1:0:1 004B:1:1:0 004C:1:1:0 0050:1:1:0 "
                          "0057:1:1:0 0058:1:1:0 0059:1:0:0:0056=1 005A:1:0:1 end\n");
    }
    void historyLine_writesTheDocumentedFormat()
    {
        QFETCH(RecordChange, change);
        QFETCH(QByteArray, line);
        HistoryRecord record = sampleRecords().first();
        change(record);
        QVERIFY(isStorable(record));
        QCOMPARE(historyLine(record), line);
    }

    // What the reader would refuse is never written.
    void isStorable_countsMustAddUp_data()
    {
        QTest::addColumn<RecordChange>("change");
        QTest::addColumn<bool>("storable");

        QTest::newRow("as made") << RecordChange([](HistoryRecord &) {}) << true;
        QTest::newRow("total sent off")
            << RecordChange([](HistoryRecord &r) { ++r.sent; }) << false;
        QTest::newRow("total correct off")
            << RecordChange([](HistoryRecord &r) { --r.correct; }) << false;
        QTest::newRow("more correct than sent") << RecordChange([](HistoryRecord &r) {
            r = makeRecord(r.time, r.kind, 0, {{U'A', {1, 2, 0, {}, {}}}});
        }) << false;
        QTest::newRow("character's counts off")
            << RecordChange([](HistoryRecord &r) { r.characters[U'B'].missed = 0; }) << false;
        QTest::newRow("character never sent")
            << RecordChange([](HistoryRecord &r) { r.characters[U'C'] = {}; }) << false;
        QTest::newRow("mistaken none times")
            << RecordChange([](HistoryRecord &r) { r.characters[U'B'].mistakenFor[U'X'] = 0; })
            << false;
        QTest::newRow("negative extra")
            << RecordChange([](HistoryRecord &r) { r.extra = -1; }) << false;
        QTest::newRow("code a surrogate") << RecordChange([](HistoryRecord &r) {
            r.characters[U'A'].mistakenFor = {{char32_t(0xD800), 1}};
        }) << false;
        QTest::newRow("code beyond Unicode") << RecordChange([](HistoryRecord &r) {
            r.characters[U'A'].mistakenFor = {{char32_t(0x110000), 1}};
        }) << false;
        QTest::newRow("no time") << RecordChange([](HistoryRecord &r) { r.time = QDateTime(); })
                                 << false;
        QTest::newRow("course") << RecordChange([](HistoryRecord &r) {
            r.kind = Kind::Course;
            r.course = CourseLessonFields{1, 20, 20};
        }) << true;
        QTest::newRow("course without its lesson")
            << RecordChange([](HistoryRecord &r) { r.kind = Kind::Course; }) << false;
        QTest::newRow("lesson on another kind") << RecordChange([](HistoryRecord &r) {
            r.course = CourseLessonFields{1, 20, 20};
        }) << false;
        QTest::newRow("lesson 0") << RecordChange([](HistoryRecord &r) {
            r.kind = Kind::Course;
            r.course = CourseLessonFields{0, 20, 10};
        }) << false;
        QTest::newRow("effective speed above character speed")
            << RecordChange([](HistoryRecord &r) {
                   r.kind = Kind::Course;
                   r.course = CourseLessonFields{3, 20, 21};
               })
            << false;
        QTest::newRow("drill") << RecordChange([](HistoryRecord &r) { r = drillRecord(); }) << true;
        QTest::newRow("drill without its speeds") << RecordChange([](HistoryRecord &r) {
            r = drillRecord();
            r.drill.reset();
        }) << false;
        QTest::newRow("drill speeds on another kind") << RecordChange([](HistoryRecord &r) {
            r = drillRecord();
            r.kind = Kind::Letters;
        }) << false;
        QTest::newRow("drill, first speed 0") << RecordChange([](HistoryRecord &r) {
            r = drillRecord();
            r.drill->firstWpm = 0;
        }) << false;
        QTest::newRow("drill, last speed 0") << RecordChange([](HistoryRecord &r) {
            r = drillRecord();
            r.drill->lastWpm = 0;
        }) << false;
        QTest::newRow("drill, a character without its reaction")
            << RecordChange([](HistoryRecord &r) {
                   r = drillRecord();
                   r.characters[U'K'].reactionMs.reset();
               })
            << false;
        QTest::newRow("drill, a negative reaction") << RecordChange([](HistoryRecord &r) {
            r = drillRecord();
            r.characters[U'K'].reactionMs = -1;
        }) << false;
        QTest::newRow("reaction on another kind")
            << RecordChange([](HistoryRecord &r) { r.characters[U'B'].reactionMs = 300; }) << false;
        QTest::newRow("race") << RecordChange([](HistoryRecord &r) { r = raceSample(); }) << true;
        QTest::newRow("race without its callsigns") << RecordChange([](HistoryRecord &r) {
            r = raceSample();
            r.race.clear();
        }) << false;
        QTest::newRow("callsigns on another kind") << RecordChange([](HistoryRecord &r) {
            r = raceSample();
            r.kind = Kind::Callsigns;
        }) << false;
        // The characters are those of the callsigns, no more and no fewer.
        QTest::newRow("race, a character not of its callsigns")
            << RecordChange([](HistoryRecord &r) {
                   r = raceSample();
                   r.race[2].sent = QStringLiteral("G4Q");
               })
            << false;
        QTest::newRow("race, a callsign's character left out")
            << RecordChange([](HistoryRecord &r) {
                   r = raceSample();
                   r.race.removeLast();
               })
            << false;
        QTest::newRow("race, an empty callsign") << RecordChange([](HistoryRecord &r) {
            r = raceSample();
            r.race.append({QString(), QString(), 20, 0, false, 0});
        }) << false;
        QTest::newRow("race, a lower-case callsign") << RecordChange([](HistoryRecord &r) {
            r = raceSample();
            r.race[0].sent = QStringLiteral("k1ABC");
            r.characters[U'k'] = r.characters.extract(U'K').mapped();
        }) << false;
        QTest::newRow("race, a blank typed") << RecordChange([](HistoryRecord &r) {
            r = raceSample();
            r.race[0].typed = QStringLiteral("K1 ABC");
        }) << false;
        QTest::newRow("race, a colon typed") << RecordChange([](HistoryRecord &r) {
            r = raceSample();
            r.race[0].typed = QStringLiteral("K1:ABC");
        }) << false;
        QTest::newRow("race, speed 0") << RecordChange([](HistoryRecord &r) {
            r = raceSample();
            r.race[1].wpm = 0;
        }) << false;
        QTest::newRow("race, a negative reaction") << RecordChange([](HistoryRecord &r) {
            r = raceSample();
            r.race[1].reactionMs = -1;
        }) << false;
        QTest::newRow("race, negative points") << RecordChange([](HistoryRecord &r) {
            r = raceSample();
            r.race[1].points = -1;
        }) << false;
        QTest::newRow("year 10000") << RecordChange([](HistoryRecord &r) {
            r.time = QDateTime(QDate(10000, 1, 1), QTime(0, 0), Qt::UTC);
        }) << false;
    }
    void isStorable_countsMustAddUp()
    {
        QFETCH(RecordChange, change);
        QFETCH(bool, storable);
        HistoryRecord record = sampleRecords().first();
        change(record);
        QCOMPARE(isStorable(record), storable);
        QCOMPARE(appendedHistory(QByteArray(), record).has_value(), storable);
    }

    void appendHistory_roundTripsThroughANewFile()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("data/keyloft/history.txt"));
        QCOMPARE(loadHistory(path).status, Status::Missing);

        const QList<HistoryRecord> records = sampleRecords() << drillRecord();
        for (const HistoryRecord &record : records)
            QVERIFY(appendHistory(path, record).ok());

        const HistoryReadResult read = loadHistory(path);
        QCOMPARE(read.status, Status::Read);
        QCOMPARE(read.records, records);
        QCOMPARE(read.skippedLines, 0);
        QCOMPARE(readFile(path), sampleFile() + historyLine(drillRecord()));
        QVERIFY(readFile(path).startsWith("keyloft-history 5\n"));
        QVERIFY(readFile(path).endsWith(" drill 20 22 6 5 0 0041:3:2:0:0042=1/412 "
                                        "004B:2:2:0/0 1F600:1:1:0/2147483647 end\n"));
        QCOMPARE(QDir(dir.filePath(QStringLiteral("data/keyloft"))).entryList(everyEntry),
                 QStringList{QStringLiteral("history.txt")});
    }

    // A run checked again: its record gives way to the new one in its own place, and
    // every other byte of the file stays, whatever is around it.
    void replacedHistory_takesTheLastLineOfThePrevious_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("expected");

        const QList<HistoryRecord> records = sampleRecords();
        const QByteArray first = historyLine(records[0]);
        const QByteArray second = historyLine(records[1]);
        const QByteArray previous = historyLine(records[2]);
        const QByteArray now = "check 2024-06-03T23:59:59Z text 1 1 0 0041:1:1:0 end\n";
        const QByteArray header = "keyloft-history 1\n";

        QTest::newRow("last line") << header + first + previous << header + first + now;
        QTest::newRow("in the middle, damaged lines kept")
            << header + previous + "garbage\n" + second << header + now + "garbage\n" + second;
        QTest::newRow("its CR LF kept") << header + first + previous.chopped(1) + "\r\n"
                                        << header + first + now.chopped(1) + "\r\n";
        QTest::newRow("last line without its LF")
            << header + first + previous.chopped(1) << header + first + now.chopped(1);
        QTest::newRow("twice: the later one")
            << header + previous + first + previous << header + previous + first + now;
        // Gone (the file replaced meanwhile): the new record is added as any other.
        QTest::newRow("not there: added") << header + first << header + first + now;
        QTest::newRow("no file yet: added") << QByteArray() << "keyloft-history 5\n" + now;
        // Only a whole line is the record: one cut short, or with more after it, is not.
        QTest::newRow("a line cut short is not it") << header + previous.left(30) + "\n"
                                                    << header + previous.left(30) + "\n" + now;
    }
    void replacedHistory_takesTheLastLineOfThePrevious()
    {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, expected);
        const HistoryRecord now =
            makeRecord(utc(3, 23, 59, 59), Kind::Text, 0, {{U'A', {1, 1, 0, {}, {}}}});
        QCOMPARE(replacedHistory(file, sampleRecords()[2], now), expected);
        QVERIFY(!replacedHistory("keyloft-history 7\n" + historyLine(sampleRecords()[2]),
                                 sampleRecords()[2], now));
    }

    void replaceHistory_correctsTheRecordInTheFile()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("history.txt"));
        QList<HistoryRecord> records = sampleRecords();
        for (const HistoryRecord &record : records)
            QVERIFY(appendHistory(path, record).ok());
        HistoryRecord corrected = records[1];
        corrected.correct += 3;
        corrected.characters[U'?'] = {4, 4, 0, {}, {}};
        QVERIFY(replaceHistory(path, records[1], corrected).ok());
        records[1] = corrected;
        QCOMPARE(loadHistory(path).records, records);
        QCOMPARE(QDir(dir.path()).entryList(everyEntry),
                 QStringList{QStringLiteral("history.txt")});

        HistoryRecord unstorable = corrected;
        ++unstorable.sent;
        QCOMPARE(replaceHistory(path, corrected, unstorable).error,
                 QStringLiteral("Check cannot be stored: its counts do not add up"));
        QCOMPARE(loadHistory(path).records, records);
    }

    // A file cut short anywhere keeps every record whose line is whole, and a record
    // added to it afterwards joins them: the cut line is skipped, nothing else lost.
    void truncatedFile_keepsEveryWholeRecord()
    {
        QList<qsizetype> lineEnds;
        const QByteArray whole = sampleFile(&lineEnds);
        const QList<HistoryRecord> records = sampleRecords();
        const HistoryRecord added =
            makeRecord(utc(9, 9, 9, 9), Kind::Numbers, 0, {{U'5', {1, 0, 1, {}, {}}}});
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("history.txt"));

        for (qsizetype size = 0; size <= whole.size(); ++size) {
            QVERIFY(writeFile(path, whole.left(size)));
            QList<HistoryRecord> intact;
            for (qsizetype i = 0; i < lineEnds.size() && lineEnds[i] <= size; ++i)
                intact << records[i];

            const HistoryReadResult read = loadHistory(path);
            QVERIFY2(read.records == intact, qPrintable(QStringLiteral("cut at %1").arg(size)));
            QVERIFY(read.skippedLines <= 1);

            QVERIFY(appendHistory(path, added).ok());
            QVERIFY2(loadHistory(path).records == intact + QList<HistoryRecord>{added},
                     qPrintable(QStringLiteral("added after a cut at %1").arg(size)));
        }
    }

    // A bad line between two good records costs that line only.
    void damagedLine_skippedAlone_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("valid");

        const QByteArray good = "check 2024-06-01T18:30:05Z letters 5 3 1 "
                                "0041:2:1:0:0045=1 0042:3:2:1 end";
        const auto with = [&](const char *from, const char *to) {
            return QByteArray(good).replace(from, to);
        };
        QTest::newRow("the good line itself") << good << true;
        QTest::newRow("CR LF line end") << good + '\r' << true;
        QTest::newRow("binary garbage") << QByteArray("\x89PNG\x1a\xff\xfe garbage") << false;
        QTest::newRow("NUL byte") << withNul("check\0 2024") << false;
        QTest::newRow("Latin-1 byte") << with("letters", "lett\xE9rs") << false;
        QTest::newRow("unknown kind") << with("letters", "calls") << false;
        // The kinds of the practice material, fields as a text record's.
        QTest::newRow("words") << with("letters", "words") << true;
        QTest::newRow("abbreviations") << with("letters", "abbreviations") << true;
        QTest::newRow("callsigns") << with("letters", "callsigns") << true;
        QTest::newRow("qso") << with("letters", "qso") << true;
        QTest::newRow("contest") << with("letters", "contest") << true;
        QTest::newRow("kind in capitals") << with("letters", "QSO") << false;
        QTest::newRow("material kind with a lesson") << with("letters", "words 7 20 10") << false;
        QTest::newRow("unknown record") << with("check ", "note ") << false;
        QTest::newRow("no end") << with(" end", "") << false;
        QTest::newRow("something after the end") << good + " 0043:1:1:0" << false;
        QTest::newRow("two blanks") << with("5 3", "5  3") << false;
        QTest::newRow("blank at the end") << good + ' ' << false;
        QTest::newRow("character's counts off") << with("0042:3:2:1", "0042:3:2:0") << false;
        QTest::newRow("total sent off") << with("letters 5", "letters 6") << false;
        QTest::newRow("total correct off") << with("5 3 1", "5 2 1") << false;
        QTest::newRow("code twice") << with("0042:3:2:1", "0041:3:2:1") << false;
        QTest::newRow("mistaken-for code twice")
            << with("0041:2:1:0:0045=1", "0041:3:1:0:0045=1:0045=1") << false;
        QTest::newRow("characters out of order")
            << with("0041:2:1:0:0045=1 0042:3:2:1", "0042:3:2:1 0041:2:1:0:0045=1") << false;
        QTest::newRow("mistaken-for codes out of order")
            << with("0041:2:1:0:0045=1", "0041:3:1:0:0045=1:0044=1") << false;
        QTest::newRow("characters out of order")
            << with("0041:2:1:0:0045=1 0042:3:2:1", "0042:3:2:1 0041:2:1:0:0045=1") << false;
        QTest::newRow("mistaken-for codes out of order")
            << with("0041:2:1:0:0045=1", "0041:3:1:0:0045=1:0044=1") << false;
        QTest::newRow("mistaken none times") << with("0045=1", "0045=0") << false;
        QTest::newRow("mistaken-for without count") << with("0045=1", "0045") << false;
        QTest::newRow("lower-case hex") << with("0045=1", "004e=1") << false;
        QTest::newRow("three hex digits") << with("0042:", "042:") << false;
        QTest::newRow("leading zero beyond four digits") << with("0042:", "00042:") << false;
        QTest::newRow("surrogate code") << with("0045=1", "D800=1") << false;
        QTest::newRow("code 0") << with("0045=1", "0000=1") << false;
        QTest::newRow("leading zero in a count") << with("0042:3:2:1", "0042:3:2:01") << false;
        QTest::newRow("signed count") << with("0042:3:2:1", "0042:+3:2:1") << false;
        QTest::newRow("count beyond 32 bits")
            << QByteArray("check 2024-06-01T18:30:05Z text 0 0 2147483648 end") << false;
        QTest::newRow("largest count")
            << QByteArray("check 2024-06-01T18:30:05Z text 0 0 2147483647 end") << true;
        QTest::newRow("no such day") << with("2024-06-01", "2023-02-29") << false;
        QTest::newRow("leap day") << with("2024-06-01", "2024-02-29") << true;
        QTest::newRow("hour 24") << with("T18:", "T24:") << false;
        QTest::newRow("time without Z") << with("05Z", "05") << false;
        QTest::newRow("time with an offset") << with("05Z", "05+01:00") << false;
        QTest::newRow("year 0") << with("2024-06-01", "0000-06-01") << false;
        QTest::newRow("header again") << QByteArray("keyloft-history 1") << false;
        QTest::newRow("course") << with("letters", "course 7 20 10") << true;
        QTest::newRow("course without its speeds") << with("letters", "course 7") << false;
        QTest::newRow("course, effective faster") << with("letters", "course 7 10 20") << false;
        QTest::newRow("course, lesson 0") << with("letters", "course 0 20 10") << false;

        const QByteArray drill = "check 2024-06-01T18:30:05Z drill 20 22 5 3 1 "
                                 "0041:2:1:0:0045=1/412 0042:3:2:1/0 end";
        const auto withDrill = [&](const char *from, const char *to) {
            return QByteArray(drill).replace(from, to);
        };
        QTest::newRow("drill") << drill << true;
        QTest::newRow("drill, a character without its reaction")
            << withDrill("0042:3:2:1/0", "0042:3:2:1") << false;
        QTest::newRow("drill, a reaction with a leading zero")
            << withDrill("/412", "/0412") << false;
        QTest::newRow("drill, a signed reaction") << withDrill("/412", "/+412") << false;
        QTest::newRow("drill, an empty reaction") << withDrill("/412", "/") << false;
        QTest::newRow("drill, two reactions") << withDrill("/412", "/412/3") << false;
        QTest::newRow("drill, the reaction before a mistaken-for")
            << withDrill("0041:2:1:0:0045=1/412", "0041:2:1:0/412:0045=1") << false;
        QTest::newRow("drill, reaction beyond 32 bits")
            << withDrill("/412", "/2147483648") << false;
        QTest::newRow("drill, first speed 0") << withDrill("drill 20", "drill 0") << false;
        QTest::newRow("drill, last speed 0") << withDrill("20 22", "20 0") << false;
        QTest::newRow("drill, a speed with a leading zero")
            << withDrill("20 22", "20 022") << false;
        QTest::newRow("drill without its speeds") << withDrill("drill 20 22", "drill") << false;
        QTest::newRow("drill without its reactions")
            << withDrill("/412", "").replace("/0", "") << false;
        QTest::newRow("reaction on a letters record")
            << with("0042:3:2:1", "0042:3:2:1/300") << false;
        QTest::newRow("reaction on a course record")
            << with("letters", "course 7 20 10").replace("0042:3:2:1", "0042:3:2:1/300") << false;

        const QByteArray race = historyLine(raceSample()).chopped(1);
        const auto withRace = [&](const char *from, const char *to) {
            return QByteArray(race).replace(from, to);
        };
        QTest::newRow("race") << race << true;
        QTest::newRow("race, one callsign fewer than counted")
            << withRace("race 3", "race 4") << false;
        QTest::newRow("race, one callsign more than counted")
            << withRace("race 3", "race 2") << false;
        QTest::newRow("race of no callsign") << withRace("race 3 K1ABC:K1ABC:20:412:0:100 "
                                                         "DL/W9XY/P:DL/W9XV/P:21:980:1:0 "
                                                         "G4Z::19:2000:0:0",
                                                         "race 0")
                                             << false;
        QTest::newRow("race without its count") << withRace("race 3", "race") << false;
        QTest::newRow("race, a callsign field short of its points")
            << withRace("G4Z::19:2000:0:0", "G4Z::19:2000:0") << false;
        QTest::newRow("race, a callsign field with one more")
            << withRace("G4Z::19:2000:0:0", "G4Z::19:2000:0:0:0") << false;
        QTest::newRow("race, a lower-case callsign")
            << withRace("K1ABC:K1ABC", "K1ABC:k1ABC") << false;
        QTest::newRow("race, heard three times") << withRace(":980:1:", ":980:2:") << false;
        QTest::newRow("race, speed 0") << withRace(":20:412:", ":0:412:") << false;
        QTest::newRow("race, points with a leading zero")
            << withRace(":0:100 ", ":0:0100 ") << false;
        QTest::newRow("race, a callsign sent empty") << withRace(" G4Z::", " :G4Z:") << false;
        QTest::newRow("race, a character not of its callsigns")
            << withRace("K1ABC:K1ABC", "K1ABD:K1ABC") << false;
        QTest::newRow("race, reactions on its characters")
            << withRace("005A:1:0:1", "005A:1:0:1/300") << false;
        QTest::newRow("race, stopped") << withRace(" end", " stopped end") << false;
        QTest::newRow("race, heard through noise") << withRace(" end", " snr -3.5 end") << true;
        QTest::newRow("callsigns on a letters record")
            << with("letters", "letters 1 K1ABC:K1ABC:20:412:0:100") << false;
    }
    void damagedLine_skippedAlone()
    {
        QFETCH(QByteArray, line);
        QFETCH(bool, valid);
        const QList<HistoryRecord> records = sampleRecords();
        const QByteArray file =
            "keyloft-history 1\n" + historyLine(records[0]) + line + '\n' + historyLine(records[1]);

        const HistoryReadResult read = parseHistory(file);

        QCOMPARE(read.status, Status::Read);
        QCOMPARE(read.skippedLines, valid ? 0 : 1);
        QCOMPARE(read.records.size(), valid ? 3 : 2);
        QCOMPARE(read.records.first(), records[0]);
        QCOMPARE(read.records.last(), records[1]);
    }

    // The header names the version; a file without one is read all the same, and one
    // of a later version is neither read nor added to.
    void header_data()
    {
        QTest::addColumn<QByteArray>("before"); // put before the sample's first record
        QTest::addColumn<Status>("status");
        QTest::addColumn<int>("records");
        QTest::addColumn<int>("skipped");

        QTest::newRow("header") << QByteArray("keyloft-history 1\n") << Status::Read << 1 << 0;
        QTest::newRow("none") << QByteArray() << Status::Read << 1 << 0;
        QTest::newRow("byte-order mark and empty lines first")
            << QByteArray("\xEF\xBB\xBF\n\r\nkeyloft-history 1\r\n\n") << Status::Read << 1 << 0;
        QTest::newRow("damaged") << QByteArray("keyloft-histor\n") << Status::Read << 1 << 1;
        QTest::newRow("version 0") << QByteArray("keyloft-history 0\n") << Status::Read << 1 << 1;
        QTest::newRow("version 2") << QByteArray("keyloft-history 2\n") << Status::Read << 1 << 0;
        QTest::newRow("version 3") << QByteArray("keyloft-history 3\n") << Status::Read << 1 << 0;
        QTest::newRow("version 4") << QByteArray("keyloft-history 4\n") << Status::Read << 1 << 0;
        QTest::newRow("version 5") << QByteArray("keyloft-history 5\n") << Status::Read << 1 << 0;
        QTest::newRow("this version")
            << QByteArray("keyloft-history 6\n") << Status::Read << 1 << 0;
        QTest::newRow("later version")
            << QByteArray("keyloft-history 7\n") << Status::Newer << 0 << 0;
        QTest::newRow("much later version")
            << QByteArray("keyloft-history 12\n") << Status::Newer << 0 << 0;
    }
    void header()
    {
        QFETCH(QByteArray, before);
        QFETCH(Status, status);
        QFETCH(int, records);
        QFETCH(int, skipped);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("history.txt"));
        const QByteArray file = before + historyLine(sampleRecords().first());
        QVERIFY(writeFile(path, file));

        const HistoryReadResult read = loadHistory(path);
        QCOMPARE(read.status, status);
        QCOMPARE(read.records.size(), records);
        QCOMPARE(read.skippedLines, skipped);

        const bool added = appendHistory(path, sampleRecords().last()).ok();
        QCOMPARE(added, status != Status::Newer);
        QCOMPARE(loadHistory(path).records.size(), added ? records + 1 : 0);
        if (!added)
            QCOMPARE(readFile(path), file);
    }

    // Appending keeps every byte there was, finishes a last line that lacks its end,
    // and starts an empty file with the header.
    void appendedHistory_keepsEveryByte_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("prefix"); // of the result, before the new line

        QTest::newRow("empty") << QByteArray() << QByteArray("keyloft-history 5\n");
        QTest::newRow("header only")
            << QByteArray("keyloft-history 1\n") << QByteArray("keyloft-history 1\n");
        QTest::newRow("last line without its end")
            << QByteArray("keyloft-history 1\nnot a record")
            << QByteArray("keyloft-history 1\nnot a record\n");
        QTest::newRow("CR line ends, a CR last") << QByteArray("keyloft-history 1\r\ngarbage\r")
                                                 << QByteArray("keyloft-history 1\r\ngarbage\r\n");
        QTest::newRow("no header") << QByteArray("x\n") << QByteArray("x\n");
        QTest::newRow("NUL bytes") << withNul("\0\0\n") << withNul("\0\0\n");
    }
    void appendedHistory_keepsEveryByte()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, prefix);
        const HistoryRecord record = sampleRecords().first();
        QCOMPARE(appendedHistory(before, record), std::optional(prefix + historyLine(record)));
    }

    // The band's noise: "snr" and the ratio before the end word, read back as written;
    // the first such record raises the header to 4. Any other spelling of the ratio makes the line
    // a damaged one.
    void noiseRecord_keptWithItsRatio_data()
    {
        QTest::addColumn<int>("tenths");
        QTest::addColumn<QByteArray>("field");

        QTest::newRow("-3.5 dB") << -35 << QByteArray("snr -3.5 end");
        QTest::newRow("0 dB") << 0 << QByteArray("snr 0 end");
        QTest::newRow("+10 dB") << 100 << QByteArray("snr 10 end");
        QTest::newRow("-10 dB") << -100 << QByteArray("snr -10 end");
        QTest::newRow("0.5 dB") << 5 << QByteArray("snr 0.5 end");
        QTest::newRow("largest") << 999 << QByteArray("snr 99.9 end");
    }
    void noiseRecord_keptWithItsRatio()
    {
        QFETCH(int, tenths);
        QFETCH(QByteArray, field);
        HistoryRecord record = drillRecord();
        record.snrTenthsDb = tenths;
        const QByteArray line = historyLine(record);
        QVERIFY2(line.endsWith(" " + field + "\n"), line.constData());
        const QByteArray v3 = "keyloft-history 3\n" + historyLine(sampleRecords().first());
        const std::optional<QByteArray> after = appendedHistory(v3, record);
        QVERIFY(after);
        QVERIFY(after->startsWith("keyloft-history 4\n"));
        QVERIFY(appendedHistory(QByteArray(), record)->startsWith("keyloft-history 5\n"));
        const HistoryReadResult read = parseHistory(*after);
        QCOMPARE(read.skippedLines, 0);
        QCOMPARE(read.records.size(), 2);
        QCOMPARE(read.records.last(), record);
        // A new file starts at version 5, whatever its first record but a race.
        QVERIFY(appendedHistory(QByteArray(), drillRecord())->startsWith("keyloft-history 5\n"));
    }

    // A lesson stopped before its end: "stopped" just before the end word (after the
    // noise's ratio), read back as written. It raises the header to 5, so that an older
    // program, which would count the lesson as taken, never reads it. On any record but
    // a lesson's, or out of its place, it makes the line a damaged one.
    void stoppedLesson_keptAndMarked()
    {
        HistoryRecord record = sampleRecords().last();
        record.kind = Kind::Course;
        record.course = CourseLessonFields{4, 25, 6, true};
        QVERIFY(historyLine(record).endsWith(" stopped end\n"));
        record.snrTenthsDb = -35;
        const QByteArray line = historyLine(record);
        QVERIFY2(line.endsWith(" snr -3.5 stopped end\n"), line.constData());

        const QByteArray v4 = "keyloft-history 4\n" + historyLine(sampleRecords().first());
        const std::optional<QByteArray> after = appendedHistory(v4, record);
        QVERIFY(after);
        QVERIFY(after->startsWith("keyloft-history 5\n"));
        const HistoryReadResult read = parseHistory(*after);
        QCOMPARE(read.skippedLines, 0);
        QCOMPARE(read.records.last(), record);
        QVERIFY(read.records.last().course->stopped);

        // A lesson sounded to its end needs no more than before.
        record.course->stopped = false;
        QVERIFY(appendedHistory(v4, record)->startsWith("keyloft-history 4\n"));
    }

    void stoppedLesson_elsewhereIsDamaged_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("on a check of a run")
            << QByteArray("check 2024-06-03T23:59:59Z text 1 1 0 0041:1:1:0 stopped end");
        QTest::newRow("on a drill") << QByteArray(
            "check 2024-06-04T08:15:00Z drill 20 22 1 1 0 0041:1:1:0/412 stopped end");
        QTest::newRow("before the noise") << QByteArray(
            "check 2024-06-03T19:10:00Z course 1 20 10 1 1 0 004B:1:1:0 stopped snr 3 end");
        QTest::newRow("twice") << QByteArray(
            "check 2024-06-03T19:10:00Z course 1 20 10 1 1 0 004B:1:1:0 stopped stopped end");
        QTest::newRow("in capitals")
            << QByteArray("check 2024-06-03T19:10:00Z course 1 20 10 1 1 0 004B:1:1:0 STOPPED end");
    }
    void stoppedLesson_elsewhereIsDamaged()
    {
        QFETCH(QByteArray, line);
        const QByteArray good =
            "check 2024-06-03T19:10:00Z course 1 20 10 1 1 0 004B:1:1:0 stopped end\n";
        const HistoryReadResult read = parseHistory("keyloft-history 5\n" + line + "\n" + good);
        QCOMPARE(read.skippedLines, 1);
        QCOMPARE(read.records.size(), 1);
        QVERIFY(read.records.first().course->stopped);
    }

    void noiseRecord_otherSpellingsAreDamaged_data()
    {
        QTest::addColumn<QByteArray>("ratio");
        for (const char *ratio : {"-0", "03", "1.0", "1.", ".5", "+3", "100", "-100", "1.25", "x"})
            QTest::newRow(ratio) << QByteArray(ratio);
    }
    void noiseRecord_otherSpellingsAreDamaged()
    {
        QFETCH(QByteArray, ratio);
        const QByteArray file = "keyloft-history 4\ncheck 2024-06-03T23:59:59Z text 1 1 0 "
                                "0041:1:1:0 snr " +
                                ratio +
                                " end\ncheck 2024-06-03T23:59:59Z text 1 1 0 0041:1:1:0 "
                                "snr 3 end\n";
        const HistoryReadResult read = parseHistory(file);
        QCOMPARE(read.skippedLines, 1);
        QCOMPARE(read.records.size(), 1);
        QCOMPARE(read.records.first().snrTenthsDb, std::optional(30));
    }

    // A record the file's version does not hold (a course's needs 2, a drill's 3, one of
    // the practice material's kinds 4, a race 6) raises
    // the header to the version that holds it, so that an older program never adds to
    // the file; any other record leaves the header as it is. Every other byte is kept,
    // and the old records are read as before. A file of a later version takes nothing.
    void newerRecord_raisesAnOlderHeader_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QByteArray>("prefix"); // of the result, before the new line

        const QByteArray old = historyLine(sampleRecords().first());
        const QByteArray v1 = "keyloft-history 1\n" + old;
        const QByteArray v2 = "keyloft-history 2\n" + old;
        const QByteArray v3 = "keyloft-history 3\n" + old;
        const QByteArray v4 = "keyloft-history 4\n" + old;
        const QByteArray v5 = "keyloft-history 5\n" + old;
        const QByteArray v6 = "keyloft-history 6\n" + old;
        QTest::newRow("version 1, a check") << v1 << Kind::Text << v1;
        QTest::newRow("version 1, a course") << v1 << Kind::Course << v2;
        QTest::newRow("version 1, a drill") << v1 << Kind::Drill << v3;
        QTest::newRow("version 2, a check") << v2 << Kind::Text << v2;
        QTest::newRow("version 2, a course") << v2 << Kind::Course << v2;
        QTest::newRow("version 2, a drill") << v2 << Kind::Drill << v3;
        QTest::newRow("version 2 with a byte-order mark, CR LF and empty lines, a drill")
            << "\xEF\xBB\xBF\r\n\nkeyloft-history 2\r\n" + old + "garbage\r\n"
            << Kind::Drill << "\xEF\xBB\xBF\r\n\nkeyloft-history 3\n" + old + "garbage\r\n";
        QTest::newRow("version 1 with a byte-order mark, CR LF and empty lines, a course")
            << "\xEF\xBB\xBF\r\n\nkeyloft-history 1\r\n" + old << Kind::Course
            << "\xEF\xBB\xBF\r\n\nkeyloft-history 2\n" + old;
        QTest::newRow("no header, a course") << old << Kind::Course << v2;
        QTest::newRow("no header, a drill") << old << Kind::Drill << v3;
        QTest::newRow("version 3, a check") << v3 << Kind::Text << v3;
        QTest::newRow("version 3, a drill") << v3 << Kind::Drill << v3;
        QTest::newRow("version 1, callsigns") << v1 << Kind::Callsigns << v4;
        QTest::newRow("version 3, words") << v3 << Kind::Words << v4;
        QTest::newRow("no header, a contest") << old << Kind::Contest << v4;
        QTest::newRow("version 4, a check") << v4 << Kind::Text << v4;
        QTest::newRow("version 4, a drill") << v4 << Kind::Drill << v4;
        QTest::newRow("version 4, qso") << v4 << Kind::Qso << v4;
        QTest::newRow("empty, a check")
            << QByteArray() << Kind::Text << QByteArray("keyloft-history 5\n");
        QTest::newRow("empty, a course")
            << QByteArray() << Kind::Course << QByteArray("keyloft-history 5\n");
        // A race needs version 6, and only a race does: a new file of any other record
        // says 5, so that a program of version 5 reads it until a race comes.
        QTest::newRow("version 5, a drill") << v5 << Kind::Drill << v5;
        QTest::newRow("version 5, a race") << v5 << Kind::Race << v6;
        QTest::newRow("version 1, a race") << v1 << Kind::Race << v6;
        QTest::newRow("no header, a race") << old << Kind::Race << v6;
        QTest::newRow("version 6, a check") << v6 << Kind::Text << v6;
        QTest::newRow("version 6, a race") << v6 << Kind::Race << v6;
        QTest::newRow("empty, a race")
            << QByteArray() << Kind::Race << QByteArray("keyloft-history 6\n");
        // Nothing is added to a later version's file: the prefix stands for no result.
        QTest::newRow("version 7, a drill")
            << "keyloft-history 7\n" + old << Kind::Drill << QByteArray();
        QTest::newRow("version 7, a check")
            << "keyloft-history 7\n" + old << Kind::Text << QByteArray();
        QTest::newRow("version 7, a race")
            << "keyloft-history 7\n" + old << Kind::Race << QByteArray();
    }
    void newerRecord_raisesAnOlderHeader()
    {
        QFETCH(QByteArray, before);
        QFETCH(Kind, kind);
        QFETCH(QByteArray, prefix);
        HistoryRecord record = kind == Kind::Drill  ? drillRecord()
                               : kind == Kind::Race ? raceSample()
                                                    : sampleRecords().last();
        if (kind != Kind::Drill && kind != Kind::Race)
            record.kind = kind;
        if (kind == Kind::Course) {
            record.kind = Kind::Course;
            record.course = CourseLessonFields{4, 25, 6};
        }
        const QByteArray line = historyLine(record);
        const QByteArray old = historyLine(sampleRecords().first());
        const std::optional<QByteArray> after = appendedHistory(before, record);
        // The same record put in the place of the old one raises the header alike.
        const std::optional<QByteArray> replaced =
            replacedHistory(before, sampleRecords().first(), record);
        if (prefix.isEmpty()) {
            QVERIFY(!after);
            QVERIFY(!replaced);
            return;
        }
        QCOMPARE(after, std::optional(prefix + line));
        QCOMPARE(replaced,
                 std::optional(before.contains(old) ? QByteArray(prefix).replace(old, line)
                                                    : prefix + line));

        const HistoryReadResult read = parseHistory(*after);
        QCOMPARE(read.status, Status::Read);
        QCOMPARE(read.skippedLines, before.contains("garbage") ? 1 : 0);
        QCOMPARE(read.records.last(), record);
        if (!before.isEmpty())
            QCOMPARE(read.records.first(), sampleRecords().first());
    }

    // Something at the path that cannot be read whole or is no regular file: nothing
    // read, nothing written, nothing waited for, no temporary file left.
    void unreadableOrNotRegular_neverWritten_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<Status>("status");
        QTest::newRow("unreadable file") << "unreadable file" << Status::Unreadable;
        QTest::newRow("read error") << "read error" << Status::Unreadable;
        QTest::newRow("FIFO") << "FIFO" << Status::NotRegular;
        QTest::newRow("symlink to /dev/zero") << "symlink to /dev/zero" << Status::NotRegular;
        QTest::newRow("folder") << "folder" << Status::NotRegular;
    }
    void unreadableOrNotRegular_neverWritten()
    {
        QFETCH(QString, kind);
        QFETCH(Status, status);
        if (kind == QLatin1String("unreadable file") && ::geteuid() == 0)
            QSKIP("file permissions do not bind the superuser");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("history.txt"));
        const QByteArray stored = sampleFile();
        if (kind == QLatin1String("unreadable file")) {
            QVERIFY(writeFile(path, stored));
            QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
        } else if (kind == QLatin1String("read error")) {
            // A regular file whose first read fails: the start of the address space.
            QVERIFY(QFile::link(QStringLiteral("/proc/self/mem"), path));
        } else if (kind == QLatin1String("FIFO")) {
            QVERIFY(testfiles::makeFifo(path));
        } else if (kind == QLatin1String("symlink to /dev/zero")) {
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        } else {
            QVERIFY(QDir().mkpath(path));
        }
        const QString entry = testfiles::entryKind(path);

        const HistoryReadResult read = loadHistory(path);
        QCOMPARE(read.status, status);
        QVERIFY(!read.ok());
        QVERIFY(read.records.isEmpty());
        QVERIFY(read.error != 0);
        const QString error = appendHistory(path, sampleRecords().first()).error;
        QVERIFY2(error.startsWith(QStringLiteral("Cannot read history file \"%1\". ").arg(path)),
                 qPrintable(error));

        QCOMPARE(testfiles::entryKind(path), entry);
        QCOMPARE(QDir(dir.path()).entryList(everyEntry).size(), 1);
        if (kind == QLatin1String("unreadable file")) {
            QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner));
            QCOMPARE(readFile(path), stored);
        }
    }

    // The disk fills while the new file is written: the old one stays whole. The file
    // size limit stands in for the full disk, and binds the superuser too.
    void writeFailure_leavesOldFile_fullDisk()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("history.txt"));
        const QByteArray stored = sampleFile();
        QVERIFY(writeFile(path, stored));

        QString error;
        {
            const FileSizeLimit full(rlim_t(stored.size() + 10));
            QVERIFY(full.isSet());
            error = appendHistory(path, sampleRecords().first()).error;
        }
        QVERIFY2(error.startsWith(QStringLiteral("Cannot write history file \"%1\". ").arg(path)),
                 qPrintable(error));
        QCOMPARE(readFile(path), stored);
        QCOMPARE(QDir(dir.path()).entryList(everyEntry),
                 QStringList{QStringLiteral("history.txt")});
    }

    void writeFailure_leavesOldFile_readOnlyFolder()
    {
        if (::geteuid() == 0)
            QSKIP("folder permissions do not bind the superuser");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString folder = dir.filePath(QStringLiteral("locked"));
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + QStringLiteral("/history.txt");
        const QByteArray stored = sampleFile();
        QVERIFY(writeFile(path, stored));
        const auto unlock = qScopeGuard([&] {
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ExeOwner);
        });
        QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));

        const QString error = appendHistory(path, sampleRecords().first()).error;

        QVERIFY2(error.startsWith(QStringLiteral("Cannot write history file \"%1\". ").arg(path)),
                 qPrintable(error));
        QCOMPARE(readFile(path), stored);
        QCOMPARE(loadHistory(path).records, sampleRecords());
    }

    void appendHistory_refusesUnstorableRecord()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("history.txt"));
        HistoryRecord record = sampleRecords().first();
        ++record.sent;
        QCOMPARE(appendHistory(path, record).error,
                 QStringLiteral("Check cannot be stored: its counts do not add up"));
        QVERIFY(!QFileInfo::exists(path));
    }
};

QTEST_GUILESS_MAIN(HistoryFileTest)
#include "historyfile_test.moc"
