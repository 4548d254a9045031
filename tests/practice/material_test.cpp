// The practice material: common words, abbreviations, callsigns, contacts and contest
// exchanges, drawn from a seed.
#include "keying/codetable.h"
#include "practice/courselesson.h"
#include "practice/courseorder.h"
#include "practice/material/callsignmaker.h"
#include "practice/material/callsignseries.h"
#include "practice/material/commonwords.h"
#include "practice/material/material.h"
#include "practice/material/owncallsigns.h"
#include "practice/material/seededrandom.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>

using keyloft::practice::Callsign;
using keyloft::practice::CallsignMaker;
using keyloft::practice::CallsignSeries;
using keyloft::practice::CommonWords;
using keyloft::practice::ContestExchange;
using keyloft::practice::makeMaterial;
using keyloft::practice::MaterialKind;
using keyloft::practice::MaterialRequest;
using keyloft::practice::OwnCallsigns;
using keyloft::practice::SeededRandom;

Q_DECLARE_METATYPE(MaterialRequest)

namespace {

bool sounds(QChar ch)
{
    return keyloft::keying::lookupMorse(ch.unicode()).kind ==
           keyloft::keying::MorseCode::Kind::Elements;
}

// The first character of text that Keyloft cannot sound, blanks and LF aside; or none.
QString unsoundable(const QString &text)
{
    for (const QChar ch : text) {
        if (ch != u' ' && ch != u'\n' && !sounds(ch))
            return QString(ch);
    }
    return {};
}

MaterialRequest requestOf(MaterialKind kind, int amount = 40)
{
    MaterialRequest request;
    request.kind = kind;
    request.amount = amount;
    return request;
}

// One row per kind of material and its variants.
void addKindRows()
{
    QTest::addColumn<MaterialRequest>("request");
    for (const int size : CommonWords::kListSizes) {
        MaterialRequest words = requestOf(MaterialKind::Words);
        words.wordListSize = size;
        QTest::addRow("words of %d", size) << words;
    }
    QTest::newRow("abbreviations") << requestOf(MaterialKind::Abbreviations);
    QTest::newRow("callsigns") << requestOf(MaterialKind::Callsigns);
    MaterialRequest own = requestOf(MaterialKind::Callsigns);
    own.ownCallsigns = {"DL1ABC", "G4XYZ/P"};
    QTest::newRow("own callsigns") << own;
    QTest::newRow("qso") << requestOf(MaterialKind::Qso, 13);
    for (const auto &[name, style] : {std::pair{"serial", ContestExchange::Style::Serial},
                                      std::pair{"zone", ContestExchange::Style::Zone},
                                      std::pair{"state", ContestExchange::Style::State}}) {
        MaterialRequest contest = requestOf(MaterialKind::Contest);
        contest.contestStyle = style;
        QTest::addRow("contest %s", name) << contest;
    }
}

// The pattern of a callsign: a foreign prefix, the prefix, the digit, the suffix, the mark.
const QRegularExpression kCallsignPattern(
    QStringLiteral("^(?:([A-Z0-9]{1,2})/)?([A-Z0-9]{1,2})([0-9])([A-Z]{1,3})(?:/(P|M|QRP))?$"));

} // namespace

class MaterialTest : public QObject
{
    Q_OBJECT

private slots:
    void commonWords_aThousandWordsEveryOneSoundable();
    void everyKind_soundsOnlyWhatKeyloftCanSound_data() { addKindRows(); }
    void everyKind_soundsOnlyWhatKeyloftCanSound();
    void everyKind_sameSeedSameText_data() { addKindRows(); }
    void everyKind_sameSeedSameText();
    void seededRandom_sameDrawsOnEveryBuild();
    void restricted_onlyTheLessonsCharacters_data();
    void restricted_onlyTheLessonsCharacters();
    void restricted_nothingToMakeIsAnError();
    void callsigns_builtLikeRealOnesFromTheAllocation();
    void callsignSeries_countries_data();
    void callsignSeries_countries();
    void callsignSeries_rangesInOrderAndApart();
    void ownCallsigns_goodLinesTakenBadOnesReported_data();
    void ownCallsigns_goodLinesTakenBadOnesReported();
    void qso_contactsOfSixOvers();
    void contest_exchangesOfTheStyle_data();
    void contest_exchangesOfTheStyle();
};

void MaterialTest::commonWords_aThousandWordsEveryOneSoundable()
{
    const QStringList &words = CommonWords::all();
    QCOMPARE(words.size(), 1000);
    QCOMPARE(words.first(5), QStringList({"THE", "OF", "AND", "TO", "A"}));
    QCOMPARE(QSet<QString>(words.begin(), words.end()).size(), words.size());
    for (const QString &word : words) {
        QVERIFY2(!word.isEmpty() && unsoundable(word).isEmpty() && !word.contains(u' '),
                 qPrintable(word));
    }
    // The letters that are no words were left out, but for the two that are.
    for (const QString &word : words)
        QVERIFY2(word.size() > 1 || word == u"A" || word == u"I", qPrintable(word));
}

void MaterialTest::everyKind_soundsOnlyWhatKeyloftCanSound()
{
    QFETCH(MaterialRequest, request);
    for (std::uint32_t seed = 0; seed < 200; ++seed) {
        request.seed = seed;
        const auto material = makeMaterial(request);
        QVERIFY(material.ok());
        QVERIFY(!material.text.isEmpty());
        QVERIFY2(unsoundable(material.text).isEmpty(),
                 qPrintable(QStringLiteral("seed %1: \"%2\" in %3")
                                .arg(seed)
                                .arg(unsoundable(material.text), material.text)));
        QVERIFY(!material.text.startsWith(u' ') && !material.text.endsWith(u' '));
        for (const QString &line : material.text.split(u'\n'))
            QVERIFY2(!line.isEmpty(), qPrintable(material.text));
    }
}

void MaterialTest::everyKind_sameSeedSameText()
{
    QFETCH(MaterialRequest, request);
    request.seed = 20261216;
    const QString text = makeMaterial(request).text;
    QCOMPARE(makeMaterial(request).text, text);
    request.seed = 20261217;
    QVERIFY(makeMaterial(request).text != text);
}

void MaterialTest::seededRandom_sameDrawsOnEveryBuild()
{
    // The C++ standard fixes std::mt19937 to the bit, and the draw takes its raw output: these
    // are the draws of seed 5489 (the engine's default) on any machine.
    SeededRandom random(5489);
    QList<int> draws;
    for (int i = 0; i < 6; ++i)
        draws.append(random.draw(1000));
    QCOMPARE(draws, QList<int>({612, 302, 734, 585, 204, 391}));
    random.reseed();
    QCOMPARE(random.draw(1000), 612);
}

void MaterialTest::restricted_onlyTheLessonsCharacters_data()
{
    QTest::addColumn<MaterialKind>("kind");
    QTest::addColumn<int>("lesson");
    QTest::newRow("words, lesson 5") << MaterialKind::Words << 5;
    QTest::newRow("words, lesson 12") << MaterialKind::Words << 12;
    QTest::newRow("abbreviations, lesson 16") << MaterialKind::Abbreviations << 16;
    QTest::newRow("abbreviations, lesson 40") << MaterialKind::Abbreviations << 40;
}

void MaterialTest::restricted_onlyTheLessonsCharacters()
{
    QFETCH(MaterialKind, kind);
    QFETCH(int, lesson);
    keyloft::practice::CourseLesson course;
    course.order = keyloft::practice::CourseOrder::lcwo();
    course.lesson = lesson;
    MaterialRequest request = requestOf(kind, 200);
    request.wordListSize = 1000;
    request.onlyCharacters = course.characters();
    QSet<QString> seen;
    for (std::uint32_t seed = 0; seed < 20; ++seed) {
        request.seed = seed;
        const auto material = makeMaterial(request);
        QVERIFY2(material.ok(), qPrintable(material.error));
        for (const QString &item : material.text.split(QRegularExpression(QStringLiteral("\\s")))) {
            for (const QChar ch : item)
                QVERIFY2(course.characters().contains(ch), qPrintable(item));
            seen.insert(item);
        }
    }
    // Not one item again and again: the choice is all the items that fit.
    QVERIFY(seen.size() > 3);
}

void MaterialTest::restricted_nothingToMakeIsAnError()
{
    MaterialRequest words = requestOf(MaterialKind::Words);
    words.onlyCharacters = QStringLiteral("KM");
    const auto noWords = makeMaterial(words);
    QVERIFY(!noWords.ok());
    QVERIFY(noWords.text.isEmpty());
    QCOMPARE(noWords.error, QStringLiteral("No word of the first 100 is made only of KM"));
    MaterialRequest abbreviations = requestOf(MaterialKind::Abbreviations);
    abbreviations.onlyCharacters = QStringLiteral("EI");
    QCOMPARE(makeMaterial(abbreviations).error,
             QStringLiteral("No abbreviation is made only of EI"));
    // Kinds that cannot be restricted ignore the characters.
    MaterialRequest calls = requestOf(MaterialKind::Callsigns);
    calls.onlyCharacters = QStringLiteral("KM");
    QVERIFY(makeMaterial(calls).ok());
}

void MaterialTest::callsigns_builtLikeRealOnesFromTheAllocation()
{
    int foreign = 0;
    QSet<QString> marks;
    QSet<QString> countries;
    for (std::uint32_t seed = 0; seed < 100; ++seed) {
        SeededRandom random(seed);
        CallsignMaker maker(random);
        for (int i = 0; i < 100; ++i) {
            const Callsign call = maker.next();
            const QString text = call.text();
            const QRegularExpressionMatch match = kCallsignPattern.match(text);
            QVERIFY2(match.hasMatch(), qPrintable(text));
            // The text read back gives the parts it was built from.
            QCOMPARE(match.captured(1), call.foreignPrefix);
            QCOMPARE(match.captured(2), call.prefix);
            QCOMPARE(match.captured(3), QString(call.digit));
            QCOMPARE(match.captured(4), call.suffix);
            QCOMPARE(match.captured(5), call.mark);
            const QString country = CallsignSeries::countryOf(call.prefix);
            QVERIFY2(!country.isEmpty(), qPrintable(text));
            countries.insert(country);
            // Digits alone are no prefix.
            QVERIFY2(call.prefix.front().isLetter() || call.prefix.size() == 2, qPrintable(text));
            if (!call.foreignPrefix.isEmpty()) {
                ++foreign;
                const QString abroad = CallsignSeries::countryOf(call.foreignPrefix);
                QVERIFY2(!abroad.isEmpty() && abroad != country, qPrintable(text));
            }
            if (!call.mark.isEmpty())
                marks.insert(call.mark);
        }
    }
    // Sometimes, not often, worked from abroad or marked; every country comes up.
    QVERIFY2(foreign > 10000 / CallsignMaker::kForeignOneIn / 2 &&
                 foreign < 10000 / CallsignMaker::kForeignOneIn * 2,
             qPrintable(QString::number(foreign)));
    QCOMPARE(marks, QSet<QString>({"P", "M", "QRP"}));
    QVERIFY2(countries.size() > 150, qPrintable(QString::number(countries.size())));
}

void MaterialTest::callsignSeries_countries_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("country");
    QTest::newRow("K") << "K"
                       << "United States";
    QTest::newRow("W") << "W"
                       << "United States";
    QTest::newRow("AA") << "AA"
                        << "United States";
    QTest::newRow("G") << "G"
                       << "United Kingdom";
    QTest::newRow("2E") << "2E"
                        << "United Kingdom";
    QTest::newRow("DL") << "DL"
                        << "Germany";
    QTest::newRow("Y2") << "Y2"
                        << "Germany";
    QTest::newRow("VK") << "VK"
                        << "Australia";
    QTest::newRow("JA") << "JA"
                        << "Japan";
    QTest::newRow("9A") << "9A"
                        << "Croatia";
    QTest::newRow("4X") << "4X"
                        << "Israel";
    QTest::newRow("A4") << "A4"
                        << "Oman";
    QTest::newRow("OK") << "OK"
                        << "Czech Republic";
    QTest::newRow("S5") << "S5"
                        << "Slovenia";
    // A letter is a prefix only where its whole series is one country's.
    QTest::newRow("A") << "A"
                       << "";
    QTest::newRow("D") << "D"
                       << "";
    // Shared by two countries, so no country's.
    QTest::newRow("SS") << "SS"
                        << "";
    QTest::newRow("3D") << "3D"
                        << "";
    // Not allocated to any country: Q codes, organisations, unallocated series.
    QTest::newRow("Q") << "Q"
                       << "";
    QTest::newRow("QA") << "QA"
                        << "";
    QTest::newRow("4U") << "4U"
                        << "";
    QTest::newRow("C7") << "C7"
                        << "";
    QTest::newRow("1A") << "1A"
                        << "";
    QTest::newRow("digit alone") << "9"
                                 << "";
    QTest::newRow("three") << "DLA"
                           << "";
    QTest::newRow("lower case") << "dl"
                                << "";
}

void MaterialTest::callsignSeries_countries()
{
    QFETCH(QString, prefix);
    QFETCH(QString, country);
    QCOMPARE(CallsignSeries::countryOf(prefix), country);
    QCOMPARE(CallsignSeries::prefixes().contains(prefix), !country.isEmpty());
}

void MaterialTest::callsignSeries_rangesInOrderAndApart()
{
    // A slip in the table (a range ending before it starts, two that overlap, a series
    // of four characters) shows here.
    const QRegularExpression series(QStringLiteral("^[A-Z0-9]{3}$"));
    QList<CallsignSeries> ranges = CallsignSeries::all();
    std::sort(ranges.begin(), ranges.end(),
              [](const CallsignSeries &a, const CallsignSeries &b) { return a.first < b.first; });
    for (qsizetype i = 0; i < ranges.size(); ++i) {
        const CallsignSeries &range = ranges.at(i);
        const QString name = range.first.toString() + u'-' + range.last.toString();
        QVERIFY2(series.match(range.first.toString()).hasMatch(), qPrintable(name));
        QVERIFY2(series.match(range.last.toString()).hasMatch(), qPrintable(name));
        QVERIFY2(range.first <= range.last && !range.country.isEmpty(), qPrintable(name));
        QVERIFY2(range.first.front() == range.last.front(), qPrintable(name));
        if (i > 0)
            QVERIFY2(ranges.at(i - 1).last < range.first, qPrintable(name));
    }
}

void MaterialTest::ownCallsigns_goodLinesTakenBadOnesReported_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("callsigns");
    QTest::addColumn<QStringList>("problems");
    QTest::newRow("good lines, any case, blanks around, CR LF")
        << "dl1abc\r\n  G4XYZ/P \r\n\r\nDL/K1ABC/QRP\r\n"
        << QStringList{"DL1ABC", "G4XYZ/P", "DL/K1ABC/QRP"} << QStringList{};
    QTest::newRow("bad lines named with their numbers")
        << "K1ABC\nK1 ABC\nABC\n1234\nK1ÄBC\nVK2-ABC\nW1AW" << QStringList{"K1ABC", "W1AW"}
        << QStringList{"Line 2: \"K1 ABC\" holds a blank",
                       "Line 3: \"ABC\" needs a letter and a digit",
                       "Line 4: \"1234\" needs a letter and a digit",
                       R"(Line 5: "K1ÄBC" holds "Ä", which is no letter, digit or /)",
                       R"(Line 6: "VK2-ABC" holds "-", which is no letter, digit or /)"};
    QTest::newRow("too long, and a long line quoted short")
        << "K1ABCDEFGHIJKLMNOPQRS\n" + QString(100, u'x') << QStringList{}
        << QStringList{"Line 1: \"K1ABCDEFGHIJKLMNOPQRS\" is longer than 20 characters",
                       "Line 2: \"" + QString(30, u'x') + "\u2026\" is longer than 20 characters"};
    QTest::newRow("empty") << "" << QStringList{} << QStringList{};
}

void MaterialTest::ownCallsigns_goodLinesTakenBadOnesReported()
{
    QFETCH(QString, text);
    QFETCH(QStringList, callsigns);
    QFETCH(QStringList, problems);
    const OwnCallsigns own = OwnCallsigns::parse(text);
    QCOMPARE(own.callsigns, callsigns);
    QCOMPARE(own.problems, problems);
}

void MaterialTest::qso_contactsOfSixOvers()
{
    MaterialRequest request = requestOf(MaterialKind::Qso, 13);
    request.seed = 7;
    const QString text = makeMaterial(request).text;
    // Thirteen overs: two whole contacts and the call of a third.
    QCOMPARE(text.count(QStringLiteral("CQ CQ CQ DE")), 3);
    QCOMPARE(text.count(QStringLiteral(" SK")), 4);
    QVERIFY(text.endsWith(u'K'));
    for (const QString field : {"UR RST ", "NAME ", "QTH ", "RIG ", "ANT ", "WX ", "73 "})
        QCOMPARE(text.count(field) > 0, true);
    // Each over of the first contact is addressed between the two stations it drew.
    const QStringList lines = text.split(u'\n');
    const QString caller =
        lines.first().split(u' ').last() == u"K" ? lines.first().split(u' ').at(4) : QString();
    QVERIFY(!caller.isEmpty());
    QVERIFY(text.contains(caller + QStringLiteral(" DE ")));
}

void MaterialTest::contest_exchangesOfTheStyle_data()
{
    QTest::addColumn<ContestExchange::Style>("style");
    QTest::addColumn<QString>("exchange");
    QTest::newRow("serial") << ContestExchange::Style::Serial << "[0-9]{3,}";
    QTest::newRow("zone") << ContestExchange::Style::Zone << "(0[1-9]|[1-3][0-9]|40)";
    QTest::newRow("state") << ContestExchange::Style::State << "[A-Z]{2}";
}

void MaterialTest::contest_exchangesOfTheStyle()
{
    QFETCH(ContestExchange::Style, style);
    QFETCH(QString, exchange);
    const QRegularExpression line(QStringLiteral("^(\\S+) 5NN (%1)$").arg(exchange));
    MaterialRequest request = requestOf(MaterialKind::Contest, 300);
    request.contestStyle = style;
    int lastSerial = 0;
    for (std::uint32_t seed = 0; seed < 10; ++seed) {
        request.seed = seed;
        lastSerial = 0;
        const QStringList lines = makeMaterial(request).text.split(u'\n');
        QCOMPARE(lines.size(), 300);
        for (const QString &text : lines) {
            const QRegularExpressionMatch match = line.match(text);
            QVERIFY2(match.hasMatch(), qPrintable(text));
            QVERIFY2(kCallsignPattern.match(match.captured(1)).hasMatch(), qPrintable(text));
            if (style == ContestExchange::Style::Serial) {
                // Later in the contest, a higher number.
                QVERIFY2(match.captured(2).toInt() > lastSerial, qPrintable(text));
                lastSerial = match.captured(2).toInt();
            }
        }
    }
}

QTEST_APPLESS_MAIN(MaterialTest)
#include "material_test.moc"
