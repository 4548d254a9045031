#include "practice/clockseededrandom.h"
#include "practice/groupdraw.h"
#include "scriptedrandom.h"

#include <QTest>
#include <cmath>
#include <map>
#include <memory>
#include <random>

using keyloft::practice::ClockSeededRandom;
using keyloft::practice::GroupDraw;
using keyloft::practice::RandomSource;

Q_DECLARE_METATYPE(GroupDraw::Kind)

namespace {

// A fixed-seed generator whose re-seeding does nothing: a reproducible sample.
class ReproducibleRandom final : public RandomSource
{
public:
    int draw(int n) override { return std::uniform_int_distribution<int>(0, n - 1)(m_engine); }
    void reseed() override {}

private:
    std::mt19937 m_engine{1234567u};
};

const QString Letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
const QString Digits = QStringLiteral("0123456789");
const QString Marks = QStringLiteral("\"'-/:=?@,.");
const QString Accented = QString::fromUtf8("ÁÄÅÉÑÖÜ");

} // namespace

class RandomDrawTest : public QObject
{
    Q_OBJECT

private slots:
    // Re-seeding before the first draw of a character and before each option draw,
    // never between k and the letter or digit it picks.
    void draw_reseedsAndDrawsInOrder_data()
    {
        QTest::addColumn<GroupDraw::Kind>("kind");
        QTest::addColumn<bool>("punct");
        QTest::addColumn<bool>("accented");
        QTest::addColumn<QList<int>>("draws");
        QTest::addColumn<QString>("log");
        QTest::addColumn<QString>("code");

        using K = GroupDraw::Kind;
        QTest::newRow("letters") << K::Letters << true << true << QList<int>{25} << "R d26"
                                 << "Z";
        QTest::newRow("numbers") << K::Numbers << true << true << QList<int>{9} << "R d10"
                                 << "9";
        QTest::newRow("mixed, k 6: letter")
            << K::Mixed << false << false << QList<int>{6, 0} << "R d10 d26"
            << "A";
        QTest::newRow("mixed, k 7: digit")
            << K::Mixed << false << false << QList<int>{7, 0} << "R d10 d10"
            << "0";
        QTest::newRow("mixed, punctuation")
            << K::Mixed << true << false << QList<int>{0, 0, 0} << "R d10 d26 R d40"
            << "A";
        QTest::newRow("mixed, accented") << K::Mixed << false << true << QList<int>{0, 0, 17}
                                         << "R d10 d26 R d40" << QString::fromUtf8("Ü");
        QTest::newRow("mixed, both") << K::Mixed << true << true << QList<int>{0, 0, 5, 16}
                                     << "R d10 d26 R d40 R d40" << QString::fromUtf8("Ö");
        QTest::newRow("mixed, both, mark kept")
            << K::Mixed << true << true << QList<int>{9, 2, 5, 18} << "R d10 d10 R d40 R d40"
            << ":";
    }
    void draw_reseedsAndDrawsInOrder()
    {
        QFETCH(GroupDraw::Kind, kind);
        QFETCH(bool, punct);
        QFETCH(bool, accented);
        QFETCH(QList<int>, draws);
        QFETCH(QString, log);
        QFETCH(QString, code);
        ScriptedRandom random;
        random.script = draws;

        const char16_t drawn = GroupDraw(kind).next(random, {punct, accented});

        QCOMPARE(random.log.join(QLatin1Char(' ')), log);
        QCOMPARE(QString(QChar(drawn)), code);
    }

    // Both tables, every entry and the draws just outside them; a letter A is drawn first.
    void draw_tablesReplaceTheCharacter_data()
    {
        QTest::addColumn<bool>("punct");
        QTest::addColumn<int>("tableDraw");
        QTest::addColumn<QString>("code");

        for (int p = 1; p <= 10; ++p)
            QTest::addRow("mark %d", p) << true << p << QString(Marks.at(p - 1));
        for (const int p : {0, 11, 17, 39})
            QTest::addRow("no mark %d", p) << true << p << "A";
        for (int q = 11; q <= 17; ++q)
            QTest::addRow("accented %d", q) << false << q << QString(Accented.at(q - 11));
        for (const int q : {0, 1, 10, 18, 39})
            QTest::addRow("no accented %d", q) << false << q << "A";
    }
    void draw_tablesReplaceTheCharacter()
    {
        QFETCH(bool, punct);
        QFETCH(int, tableDraw);
        QFETCH(QString, code);
        ScriptedRandom random;
        random.script = {0, 0, tableDraw};

        const char16_t drawn = GroupDraw(GroupDraw::Kind::Mixed).next(random, {punct, !punct});

        QCOMPARE(QString(QChar(drawn)), code);
    }

    // The shares of a large sample: every symbol within 5 standard deviations of its
    // nominal share (letters, digits, marks and accented capitals each uniform within
    // their class), and nothing outside the four classes.
    void draw_sharesOfLargeSample_data()
    {
        QTest::addColumn<bool>("clockSeeded");
        QTest::addColumn<int>("samples");
        QTest::addColumn<GroupDraw::Kind>("kind");
        QTest::addColumn<bool>("punct");
        QTest::addColumn<bool>("accented");
        QTest::addColumn<double>("letters");
        QTest::addColumn<double>("digits");
        QTest::addColumn<double>("marks");
        QTest::addColumn<double>("accentedShare");

        using K = GroupDraw::Kind;
        QTest::newRow("letters") << false << 160000 << K::Letters << true << true << 1.0 << 0.0
                                 << 0.0 << 0.0;
        QTest::newRow("numbers") << false << 160000 << K::Numbers << true << true << 0.0 << 1.0
                                 << 0.0 << 0.0;
        QTest::newRow("mixed, no options")
            << false << 160000 << K::Mixed << false << false << 0.7 << 0.3 << 0.0 << 0.0;
        QTest::newRow("mixed, punctuation") << false << 160000 << K::Mixed << true << false
                                            << 0.7 * 0.75 << 0.3 * 0.75 << 0.25 << 0.0;
        QTest::newRow("mixed, accented") << false << 160000 << K::Mixed << false << true
                                         << 0.7 * 33 / 40 << 0.3 * 33 / 40 << 0.0 << 7.0 / 40;
        QTest::newRow("mixed, both") << false << 160000 << K::Mixed << true << true << 693.0 / 1600
                                     << 297.0 / 1600 << 33.0 / 160 << 7.0 / 40;
        // The generator the program uses, re-seeded from the clock before every draw.
        QTest::newRow("mixed, both, clock-seeded")
            << true << 40000 << K::Mixed << true << true << 693.0 / 1600 << 297.0 / 1600
            << 33.0 / 160 << 7.0 / 40;
    }
    void draw_sharesOfLargeSample()
    {
        QFETCH(bool, clockSeeded);
        QFETCH(int, samples);
        QFETCH(GroupDraw::Kind, kind);
        QFETCH(bool, punct);
        QFETCH(bool, accented);
        QFETCH(double, letters);
        QFETCH(double, digits);
        QFETCH(double, marks);
        QFETCH(double, accentedShare);

        std::unique_ptr<RandomSource> random;
        if (clockSeeded)
            random = std::make_unique<ClockSeededRandom>();
        else
            random = std::make_unique<ReproducibleRandom>();
        const GroupDraw draw(kind);
        std::map<char16_t, int> counts;
        for (int i = 0; i < samples; ++i)
            ++counts[draw.next(*random, {punct, accented})];

        const auto check = [&](const QString &symbols, double classShare) {
            const double p = classShare / double(symbols.size());
            const double tolerance = 5 * std::sqrt(p * (1 - p) / samples);
            for (const QChar symbol : symbols) {
                const double share = double(counts[symbol.unicode()]) / samples;
                QVERIFY2(std::abs(share - p) <= tolerance,
                         qPrintable(QStringLiteral("%1: share %2, nominal %3 +- %4")
                                        .arg(symbol)
                                        .arg(share)
                                        .arg(p)
                                        .arg(tolerance)));
                counts.erase(symbol.unicode());
            }
        };
        check(Letters, letters);
        check(Digits, digits);
        check(Marks, marks);
        check(Accented, accentedShare);
        QVERIFY2(counts.empty(), "a code outside the four classes was drawn");
    }

    void clockSeededRandom_drawsEveryValueInRange_data()
    {
        QTest::addColumn<int>("n");
        QTest::newRow("1") << 1;
        QTest::newRow("10") << 10;
        QTest::newRow("26") << 26;
        QTest::newRow("40") << 40;
    }
    void clockSeededRandom_drawsEveryValueInRange()
    {
        QFETCH(int, n);
        ClockSeededRandom random;
        QList<int> seen(n, 0);
        for (int i = 0; i < 100 * n; ++i) {
            random.reseed();
            const int value = random.draw(n);
            QVERIFY2(value >= 0 && value < n, qPrintable(QString::number(value)));
            ++seen[value];
        }
        QVERIFY(!seen.contains(0));
    }

    void clockSeededRandom_reseedStartsFromTheSeed()
    {
        std::uint32_t seed = 42;
        ClockSeededRandom random([&seed] { return seed; });
        const auto sequence = [&random] {
            random.reseed();
            QList<int> values;
            for (int i = 0; i < 8; ++i)
                values << random.draw(1000);
            return values;
        };
        const QList<int> first = sequence();
        QCOMPARE(sequence(), first);
        seed = 43;
        QVERIFY(sequence() != first);
    }
};

QTEST_GUILESS_MAIN(RandomDrawTest)
#include "randomdraw_test.moc"
