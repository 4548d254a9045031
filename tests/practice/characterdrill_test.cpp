// The rules of the character drill: which characters it draws and how often, how it
// judges an answer, how its speed follows the answers, and what it tallies.
#include "practice/characterdrill.h"
#include "scriptedrandom.h"

#include <QTest>

using keyloft::practice::CharacterDrill;
using keyloft::practice::CharacterWeights;

class CharacterDrillTest : public QObject
{
    Q_OBJECT

private slots:
    void speed_followsTheAnswers_data();
    void speed_followsTheAnswers();
    void draws_weightedAndLimitedToTheCharacters();
    void tallies_perCharacterWithMedianReactions();
};

void CharacterDrillTest::speed_followsTheAnswers_data()
{
    QTest::addColumn<int>("startWpm");
    QTest::addColumn<bool>("right");
    QTest::addColumn<int>("reactionMs");
    QTest::addColumn<int>("wpmAfter");
    // A limit of 1000 ms, one wpm up, two down.
    QTest::newRow("right in time") << 20 << true << 400 << 21;
    QTest::newRow("right at the limit") << 20 << true << 1000 << 21;
    QTest::newRow("right but late") << 20 << true << 1001 << 18;
    QTest::newRow("wrong in time") << 20 << false << 400 << 18;
    QTest::newRow("before the sound ended") << 20 << true << -30 << 21;
    QTest::newRow("at the top") << 60 << true << 400 << 60;
    QTest::newRow("at the bottom") << 6 << false << 400 << 5;
    QTest::newRow("start above the range") << 99 << true << 400 << 60;
}

void CharacterDrillTest::speed_followsTheAnswers()
{
    QFETCH(int, startWpm);
    QFETCH(bool, right);
    QFETCH(int, reactionMs);
    QFETCH(int, wpmAfter);
    ScriptedRandom random;
    CharacterDrill drill({QStringLiteral("KM"), 10, startWpm, 1000, 1, 2}, CharacterWeights(),
                         random);
    const char16_t sent = drill.current();
    // Answered in lower case: case does not count.
    const char16_t given = right ? QChar(sent).toLower().unicode() : (sent == u'K' ? u'M' : u'K');
    const CharacterDrill::Answer answer = drill.answer(given, reactionMs);
    QCOMPARE(answer.right, right);
    QCOMPARE(answer.reactionMs, std::max(reactionMs, 0));
    QCOMPARE(answer.wpmAfter, wpmAfter);
    QCOMPARE(drill.wpm(), wpmAfter);
    QCOMPARE(drill.firstWpm(), std::clamp(startWpm, 5, 60));
}

void CharacterDrillTest::draws_weightedAndLimitedToTheCharacters()
{
    // K always missed weighs 1100, M the floor of 100; the mark, which the weights do
    // not cover, the floor too. Lower case and a repeat add nothing.
    const CharacterWeights weights = CharacterWeights::fromErrorRates({{u'K', 1.0}, {u'M', 0.0}});
    ScriptedRandom random;
    random.script = {0, 1099, 1100, 1199, 1200, 1299};
    CharacterDrill drill({QStringLiteral("kM.k"), 6, 20, 1000, 1, 1}, weights, random);
    QString drawn;
    while (!drill.isOver()) {
        drawn += QChar(drill.current());
        QCOMPARE(QChar(drill.current()), drawn.back()); // one draw per answer
        drill.answer(drill.current(), 100);
    }
    QCOMPARE(drawn, QStringLiteral("KKMM.."));
    QCOMPARE(random.log, QStringList(6, QStringLiteral("d1300")));
}

void CharacterDrillTest::tallies_perCharacterWithMedianReactions()
{
    ScriptedRandom random;
    random.script = {0, 0, 0, 150}; // of 200: K, K, K, M
    CharacterDrill drill({QStringLiteral("KM"), 4, 20, 1000, 1, 1}, CharacterWeights(), random);
    QCOMPARE(drill.current(), u'K');
    drill.answer(u'K', 300);
    drill.answer(u'm', 500);
    drill.answer(u'K', 900);
    QCOMPARE(drill.current(), u'M');
    drill.answer(u'M', -20);
    QVERIFY(drill.isOver());
    // Over: a further answer changes nothing.
    QCOMPARE(drill.answer(u'K', 100).sent, char16_t{0});
    QCOMPARE(drill.answered(), 4);
    QCOMPARE(drill.correct(), 3);

    const auto &k = drill.tallies().at(u'K');
    QCOMPARE(k.sent, 3);
    QCOMPARE(k.correct, 2);
    QCOMPARE(k.mistakenFor, (std::map<char16_t, int>{{u'M', 1}}));
    QCOMPARE(k.medianReactionMs(), 500);
    const auto &m = drill.tallies().at(u'M');
    QCOMPARE(m.sent, 1);
    QCOMPARE(m.medianReactionMs(), 0);
    // Of 0, 300, 500 and 900 the lower middle one.
    QCOMPARE(drill.medianReactionMs(), 300);
}

QTEST_GUILESS_MAIN(CharacterDrillTest)
#include "characterdrill_test.moc"
