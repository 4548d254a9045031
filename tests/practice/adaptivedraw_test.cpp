#include "practice/characterweights.h"
#include "practice/groupdraw.h"
#include "runrig.h"
#include "scriptedrandom.h"

#include <QTest>
#include <cmath>
#include <limits>
#include <map>
#include <random>

using keyloft::practice::CharacterWeights;
using keyloft::practice::GroupDraw;
using keyloft::practice::RandomSource;
using Rates = std::map<char16_t, double>;

Q_DECLARE_METATYPE(GroupDraw::Kind)
Q_DECLARE_METATYPE(Rates)

namespace {

// A fixed-seed generator whose re-seeding does nothing: a reproducible sample.
class SeededRandom final : public RandomSource
{
public:
    int draw(int n) override { return std::uniform_int_distribution<int>(0, n - 1)(m_engine); }
    void reseed() override {}

private:
    std::mt19937 m_engine{7654321u};
};

const QString kLetters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
const QString kDigits = QStringLiteral("0123456789");
const QString kMarks = QStringLiteral("\"'-/:=?@,.");
const QString kAccented = QString::fromUtf8("ÁÄÅÉÑÖÜ");

// Every letter and digit got right, except the given ones.
Rates ratesWith(const Rates &errors)
{
    Rates rates;
    for (const QChar ch : kLetters + kDigits)
        rates[ch.unicode()] = 0.0;
    for (const auto &[ch, rate] : errors)
        rates[ch] = rate;
    return rates;
}

// A always wrong, everything else always right: A 1100 of 3600, 0 1100 of 2000.
CharacterWeights weakAAndZero()
{
    return CharacterWeights::fromErrorRates(ratesWith({{u'A', 1.0}, {u'0', 1.0}}));
}

} // namespace

class AdaptiveDrawTest : public QObject
{
    Q_OBJECT

private slots:
    // Floor plus the error rate, clamped; a character without a rate takes the mean.
    void fromErrorRates_weights_data()
    {
        QTest::addColumn<Rates>("rates");
        QTest::addColumn<QString>("weights"); // of A B C D Z 0 5 7 9

        const double nan = std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("no rates: all at the floor")
            << Rates{} << "A100 B100 C100 D100 Z100 0100 5100 7100 9100";
        QTest::newRow("rates 0, 0.5 and 1; the rest at their mean")
            << Rates{{u'A', 0.0}, {u'B', 0.5}, {u'C', 1.0}}
            << "A100 B600 C1100 D600 Z600 0600 5600 7600 9600";
        QTest::newRow("rates clamped")
            << Rates{{u'A', -1.0}, {u'B', 2.0}} << "A100 B1100 C600 D600 Z600 0600 5600 7600 9600";
        QTest::newRow("lower-case key, a rate that is no number, other keys ignored")
            << Rates{{u'a', 1.0}, {u'B', nan}, {u'?', 1.0}, {u'C', 0.0}}
            << "A1100 B600 C100 D600 Z600 0600 5600 7600 9600";
        QTest::newRow("digits weighted as letters")
            << ratesWith({{u'7', 0.25}, {u'Z', 0.001}})
            << "A100 B100 C100 D100 Z101 0100 5100 7350 9100";
    }
    void fromErrorRates_weights()
    {
        QFETCH(Rates, rates);
        QFETCH(QString, weights);
        const CharacterWeights table = CharacterWeights::fromErrorRates(rates);
        QStringList out;
        int letters = 0;
        int digits = 0;
        for (const QChar ch : QStringLiteral("ABCDZ0579"))
            out << ch + QString::number(table.weight(ch.unicode()));
        for (const QChar ch : kLetters)
            letters += table.weight(ch.unicode());
        for (const QChar ch : kDigits)
            digits += table.weight(ch.unicode());
        QCOMPARE(out.join(QLatin1Char(' ')), weights);
        QCOMPARE(table.letterTotal(), letters);
        QCOMPARE(table.digitTotal(), digits);
        QCOMPARE(table.weight(u'a'), 0);
        QCOMPARE(table.weight(u'?'), 0);
    }

    // One draw over the total, each character taking a stretch as long as its weight,
    // in alphabetical order.
    void draw_picksByCumulativeWeight_data()
    {
        QTest::addColumn<bool>("digit");
        QTest::addColumn<int>("draw");
        QTest::addColumn<QString>("code");

        QTest::newRow("first of A") << false << 0 << "A";
        QTest::newRow("last of A") << false << 1099 << "A";
        QTest::newRow("first of B") << false << 1100 << "B";
        QTest::newRow("first of C") << false << 1200 << "C";
        QTest::newRow("last of Z") << false << 3599 << "Z";
        QTest::newRow("last of 0") << true << 1099 << "0";
        QTest::newRow("first of 1") << true << 1100 << "1";
        QTest::newRow("last of 9") << true << 1999 << "9";
    }
    void draw_picksByCumulativeWeight()
    {
        QFETCH(bool, digit);
        QFETCH(int, draw);
        QFETCH(QString, code);
        const CharacterWeights weights = weakAAndZero();
        ScriptedRandom random;
        random.script = {draw};

        const char16_t drawn = digit ? weights.drawDigit(random) : weights.drawLetter(random);

        QCOMPARE(QString(QChar(drawn)), code);
        QCOMPARE(random.log.join(QLatin1Char(' ')), digit ? "d2000" : "d3600");
    }

    // With weights, a letter or digit is one weighted draw where the plain draw was;
    // the re-seedings, Mixed's letter-or-digit draw and the option draws are unchanged.
    void next_withWeights_drawsInOrder_data()
    {
        QTest::addColumn<GroupDraw::Kind>("kind");
        QTest::addColumn<bool>("punct");
        QTest::addColumn<bool>("accented");
        QTest::addColumn<QList<int>>("draws");
        QTest::addColumn<QString>("log");
        QTest::addColumn<QString>("code");

        using K = GroupDraw::Kind;
        QTest::newRow("letters") << K::Letters << true << true << QList<int>{1100} << "R d3600"
                                 << "B";
        QTest::newRow("numbers") << K::Numbers << true << true << QList<int>{1999} << "R d2000"
                                 << "9";
        QTest::newRow("mixed, k 6: letter")
            << K::Mixed << false << false << QList<int>{6, 0} << "R d10 d3600"
            << "A";
        QTest::newRow("mixed, k 7: digit")
            << K::Mixed << false << false << QList<int>{7, 1100} << "R d10 d2000"
            << "1";
        QTest::newRow("mixed, both options") << K::Mixed << true << true << QList<int>{0, 0, 5, 16}
                                             << "R d10 d3600 R d40 R d40" << QString::fromUtf8("Ö");
    }
    void next_withWeights_drawsInOrder()
    {
        QFETCH(GroupDraw::Kind, kind);
        QFETCH(bool, punct);
        QFETCH(bool, accented);
        QFETCH(QList<int>, draws);
        QFETCH(QString, log);
        QFETCH(QString, code);
        const CharacterWeights weights = weakAAndZero();
        ScriptedRandom random;
        random.script = draws;

        const char16_t drawn = GroupDraw(kind).next(random, {punct, accented}, &weights);

        QCOMPARE(random.log.join(QLatin1Char(' ')), log);
        QCOMPARE(QString(QChar(drawn)), code);
    }

    // The shares of a large sample: each letter and digit within 5 standard deviations
    // of its weight's share of its class (those never missed at the floor's), marks and
    // accented capitals at their plain shares.
    void next_withWeights_sharesOfLargeSample_data()
    {
        QTest::addColumn<GroupDraw::Kind>("kind");
        QTest::addColumn<Rates>("rates");
        QTest::addColumn<double>("letters");
        QTest::addColumn<double>("digits");
        QTest::addColumn<double>("marks");
        QTest::addColumn<double>("accentedShare");

        using K = GroupDraw::Kind;
        const Rates rates = ratesWith({{u'A', 1.0}, {u'E', 0.5}, {u'Q', 0.2}, {u'3', 0.8}});
        QTest::newRow("letters") << K::Letters << rates << 1.0 << 0.0 << 0.0 << 0.0;
        QTest::newRow("numbers") << K::Numbers << rates << 0.0 << 1.0 << 0.0 << 0.0;
        QTest::newRow("mixed, both options")
            << K::Mixed << rates << 693.0 / 1600 << 297.0 / 1600 << 33.0 / 160 << 7.0 / 40;
        QTest::newRow("letters, no rates: even")
            << K::Letters << Rates{} << 1.0 << 0.0 << 0.0 << 0.0;
    }
    void next_withWeights_sharesOfLargeSample()
    {
        QFETCH(GroupDraw::Kind, kind);
        QFETCH(Rates, rates);
        QFETCH(double, letters);
        QFETCH(double, digits);
        QFETCH(double, marks);
        QFETCH(double, accentedShare);
        constexpr int samples = 200000;
        const CharacterWeights weights = CharacterWeights::fromErrorRates(rates);
        SeededRandom random;
        const GroupDraw draw(kind);
        std::map<char16_t, int> counts;
        for (int i = 0; i < samples; ++i)
            ++counts[draw.next(random, {true, true}, &weights)];

        const auto check = [&](const QString &symbols, double classShare, bool weighted) {
            int total = 0;
            for (const QChar symbol : symbols)
                total += weights.weight(symbol.unicode());
            for (const QChar symbol : symbols) {
                const double p =
                    classShare * (weighted ? double(weights.weight(symbol.unicode())) / total
                                           : 1.0 / double(symbols.size()));
                const double tolerance = 5 * std::sqrt(p * (1 - p) / samples);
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
        check(kLetters, letters, true);
        check(kDigits, digits, true);
        check(kMarks, marks, false);
        check(kAccented, accentedShare, false);
        QVERIFY2(counts.empty(), "a code outside the four classes was drawn");
    }

    // Off is the plain draws, bit for bit: a session whose weights were set and taken
    // away draws and sends exactly what one that never had them does. On, each letter
    // and digit is a weighted draw.
    void session_adaptiveSwitch_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("plainDraw");
        QTest::addColumn<QString>("weightedDraw");

        QTest::newRow("letters") << "letters"
                                 << "d26"
                                 << "d3600";
        QTest::newRow("numbers") << "numbers"
                                 << "d10"
                                 << "d2000";
        QTest::newRow("mixed") << "mixed"
                               << "d26"
                               << "d3600";
    }
    void session_adaptiveSwitch()
    {
        QFETCH(QString, button);
        QFETCH(QString, plainDraw);
        QFETCH(QString, weightedDraw);
        const auto run = [&](const std::function<void(RunRig &)> &setUp) {
            auto rig = std::make_unique<RunRig>();
            rig->host.punctuation = true;
            rig->host.accented = true;
            setUp(*rig);
            rig->schedule(QStringLiteral("stop#60"));
            rig->click(button);
            return rig;
        };

        const auto never = run([](RunRig &) {});
        const auto cleared = run([](RunRig &rig) {
            rig.session.setAdaptiveWeights(weakAAndZero());
            rig.session.setAdaptiveWeights(std::nullopt);
        });
        const auto on = run([](RunRig &rig) { rig.session.setAdaptiveWeights(weakAAndZero()); });

        QVERIFY(!never->session.adaptiveWeights());
        QCOMPARE(cleared->random.log, never->random.log);
        QCOMPARE(cleared->host.textArea, never->host.textArea);
        QCOMPARE(cleared->heard(), never->heard());
        QVERIFY(never->random.log.contains(plainDraw));
        QVERIFY(!never->random.log.contains(weightedDraw));

        QCOMPARE(on->session.adaptiveWeights(), std::optional(weakAAndZero()));
        QVERIFY(on->random.log.contains(weightedDraw));
        QVERIFY(!on->random.log.contains(plainDraw));
    }
};

QTEST_GUILESS_MAIN(AdaptiveDrawTest)
#include "adaptivedraw_test.moc"
