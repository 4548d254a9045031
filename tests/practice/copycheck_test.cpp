#include "practice/copyalignment.h"
#include "practice/copycheck.h"
#include "practice/runrecord.h"

#include <QStringList>
#include <QTest>
#include <random>
#include <utility>

using keyloft::practice::AlignStep;
using keyloft::practice::checkCopy;
using keyloft::practice::CheckResult;
using keyloft::practice::CheckStep;

namespace {

QString symbol(char32_t ch)
{
    return ch == U' ' ? QStringLiteral("_") : QString::fromUcs4(&ch, 1);
}

// The steps in short: "A" correct, "C>d" C written as d, "-C" missed, "+x" extra; "_"
// stands for a word break.
QString describe(const CheckResult &result)
{
    QStringList out;
    for (const CheckStep &step : result.steps) {
        switch (step.op) {
        case CheckStep::Op::Correct:
            out << symbol(step.sent);
            break;
        case CheckStep::Op::Wrong:
            out << symbol(step.sent) + u'>' + symbol(step.written);
            break;
        case CheckStep::Op::Missed:
            out << u'-' + symbol(step.sent);
            break;
        case CheckStep::Op::Extra:
            out << u'+' + symbol(step.written);
            break;
        }
    }
    return out.join(QLatin1Char(' '));
}

// The per-character table in short: "E 5 4 0 I1" is E sent 5 times, 4 right, none
// missed, once taken for I.
QString describeTable(const CheckResult &result)
{
    QStringList out;
    for (const auto &[ch, tally] : result.characters) {
        QString line = QStringLiteral("%1 %2 %3 %4")
                           .arg(symbol(ch))
                           .arg(tally.sent)
                           .arg(tally.correct)
                           .arg(tally.missed);
        for (const auto &[written, count] : tally.mistakenFor)
            line += u' ' + symbol(written) + QString::number(count);
        out << line;
    }
    return out.join(QLatin1String("; "));
}

// The same alignment over the whole table, the plain way: the reference the banded,
// checkpointed one must match step for step.
std::vector<AlignStep> fullTableAlignment(std::u32string_view a, std::u32string_view b)
{
    const auto single = [](char32_t c) { return c == U' ' ? 1 : 2; };
    const auto pair = [](char32_t x, char32_t y) {
        return x == y ? 0 : (x == U' ' || y == U' ') ? 1 << 20 : 2;
    };
    const std::size_t n = a.size();
    const std::size_t m = b.size();
    std::vector<std::vector<int>> cost(n + 1, std::vector<int>(m + 1));
    std::vector<std::vector<AlignStep>> from(n + 1, std::vector<AlignStep>(m + 1));
    for (std::size_t j = 1; j <= m; ++j) {
        cost[0][j] = cost[0][j - 1] + single(b[j - 1]);
        from[0][j] = AlignStep::Extra;
    }
    for (std::size_t i = 1; i <= n; ++i) {
        cost[i][0] = cost[i - 1][0] + single(a[i - 1]);
        from[i][0] = AlignStep::Missed;
        for (std::size_t j = 1; j <= m; ++j) {
            int best = cost[i - 1][j - 1] + pair(a[i - 1], b[j - 1]);
            AlignStep step = AlignStep::Pair;
            if (cost[i - 1][j] + single(a[i - 1]) < best) {
                best = cost[i - 1][j] + single(a[i - 1]);
                step = AlignStep::Missed;
            }
            if (cost[i][j - 1] + single(b[j - 1]) < best) {
                best = cost[i][j - 1] + single(b[j - 1]);
                step = AlignStep::Extra;
            }
            cost[i][j] = best;
            from[i][j] = step;
        }
    }
    std::vector<AlignStep> steps;
    for (std::size_t i = n, j = m; i > 0 || j > 0;) {
        const AlignStep step = from[i][j];
        steps.insert(steps.begin(), step);
        i -= step != AlignStep::Extra ? 1 : 0;
        j -= step != AlignStep::Missed ? 1 : 0;
    }
    return steps;
}

// A Text run's record of text, where "!" joins the next character to the one after it
// into one sign, as the Text run sends it.
keyloft::practice::RunRecord textRunOf(const QString &text)
{
    keyloft::practice::RunRecord record;
    record.start(keyloft::practice::RunRecord::Kind::Text);
    bool join = false;
    for (const QChar ch : text) {
        if (ch == u'!') {
            join = true;
            continue;
        }
        record.noteSend(ch.toUpper().unicode(), !std::exchange(join, false));
    }
    return record;
}

} // namespace

class CopyCheckTest : public QObject
{
    Q_OBJECT

private slots:
    // Each error stays where it was made: the characters after it keep their pairs.
    void checkCopy_alignsCharacters_data()
    {
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QString>("copy");
        QTest::addColumn<QString>("steps");
        QTest::addColumn<int>("correct");
        QTest::addColumn<int>("extra");

        QTest::newRow("exact") << "ABCDE"
                               << "ABCDE"
                               << "A B C D E" << 5 << 0;
        QTest::newRow("dropped character") << "ABCDE"
                                           << "ABDE"
                                           << "A B -C D E" << 4 << 0;
        QTest::newRow("inserted character") << "ABCDE"
                                            << "ABXCDE"
                                            << "A B +X C D E" << 5 << 1;
        QTest::newRow("substituted character") << "ABCDE"
                                               << "ABXDE"
                                               << "A B C>X D E" << 4 << 0;
        QTest::newRow("swapped pair: two wrong, not a missed and an extra")
            << "ABCDE"
            << "ABDCE"
            << "A B C>D D>C E" << 3 << 0;
        QTest::newRow("first and last dropped") << "ABCDE"
                                                << "BCD"
                                                << "-A B C D -E" << 3 << 0;
        QTest::newRow("a drop early shifts nothing later")
            << "ABCDE FGHIJ KLMNO"
            << "ACDE FGHIJ KLMNO"
            << "A -B C D E _ F G H I J _ K L M N O" << 14 << 0;
        QTest::newRow("a drop and an insertion far apart") << "ABCDEFGHIJ"
                                                           << "ACDEFGHIXJ"
                                                           << "A -B C D E F G H I +X J" << 9 << 1;
        QTest::newRow("empty copy") << "ABC DE"
                                    << ""
                                    << "-A -B -C -_ -D -E" << 0 << 0;
        QTest::newRow("copy longer than sent") << "ABC"
                                               << "ABCDEF"
                                               << "A B C +D +E +F" << 3 << 3;
        QTest::newRow("whole group missed") << "ABCDE FGHIJ KLMNO "
                                            << "abcde klmno"
                                            << "A B C D E -_ -F -G -H -I -J _ K L M N O" << 10 << 0;
        QTest::newRow("group of garbage between") << "ABCDE FGHIJ"
                                                  << "ABCDE XY FGHIJ"
                                                  << "A B C D E +_ +X +Y _ F G H I J" << 10 << 2;
        QTest::newRow("case does not count, accented letters included")
            << QString::fromUtf8("ABÄÉ 09?") << QString::fromUtf8("abäé 09?")
            << QString::fromUtf8("A B Ä É _ 0 9 ?") << 7 << 0;
        QTest::newRow("whitespace of any kind and length is one break")
            << "ABCDE FGHIJ"
            << "  abcde \t\r\n  fghij \n"
            << "A B C D E _ F G H I J" << 10 << 0;
        QTest::newRow("break not written: no character lost")
            << "ABCDE FGHIJ"
            << "ABCDEFGHIJ"
            << "A B C D E -_ F G H I J" << 10 << 0;
        QTest::newRow("break written inside a group") << "ABCDE"
                                                      << "AB CDE"
                                                      << "A B +_ C D E" << 5 << 0;
        QTest::newRow("break one place early: characters stay paired")
            << "ABCDE FGHIJ"
            << "ABCD EFGHIJ"
            << "A B C D +_ E -_ F G H I J" << 10 << 0;
        QTest::newRow("a break never stands for a character") << "AB CD"
                                                              << "ABXCD"
                                                              << "A B +X -_ C D" << 4 << 1;
        QTest::newRow("nothing sent") << ""
                                      << "AB"
                                      << "+A +B" << 0 << 2;
        QTest::newRow("nothing at all") << ""
                                        << " \n"
                                        << "" << 0 << 0;
        QTest::newRow("character beyond 16 bits") << "AB" << QString::fromUtf8("A\U0001F600B")
                                                  << QString::fromUtf8("A +\U0001F600 B") << 2 << 1;
    }
    void checkCopy_alignsCharacters()
    {
        QFETCH(QString, sent);
        QFETCH(QString, copy);
        QFETCH(QString, steps);
        QFETCH(int, correct);
        QFETCH(int, extra);

        const CheckResult result = checkCopy(sent, copy);

        QCOMPARE(describe(result), steps);
        QCOMPARE(result.charactersCorrect, correct);
        QCOMPARE(result.charactersExtra, extra);
        const int characters = int(QString(sent).remove(u' ').size());
        QCOMPARE(result.charactersSent, characters);
    }

    // The score counts every character of the aligned copy: right over right, wrong,
    // missed and extra. A copy padded with guesses, which still holds every character
    // sent, must score low.
    void scorePercent_weighsEveryAlignedCharacter_data()
    {
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QString>("copy");
        QTest::addColumn<double>("score");

        QTest::newRow("all right") << "KMKMK MKMKM"
                                   << "kmkmk mkmkm" << 100.0;
        QTest::newRow("one wrong of ten") << "KMKMK MKMKM"
                                          << "kmkmk mkmkk" << 90.0;
        QTest::newRow("one missed of ten") << "KMKMK MKMKM"
                                           << "kmkmk mkmk" << 90.0;
        QTest::newRow("one extra: 10 right of 11 aligned") << "KMKMK MKMKM"
                                                           << "kmkmk mkmkmk" << 100.0 * 10 / 11;
        QTest::newRow("every character sent, buried in guesses")
            << "KMKMK"
            << "kmkmkmkmkmkmkmkmkmkm" << 100.0 * 5 / 20;
        QTest::newRow("nothing written") << "KMKMK"
                                         << "" << 0.0;
        QTest::newRow("nothing sent, something written") << ""
                                                         << "km" << 0.0;
        QTest::newRow("nothing sent, nothing written") << ""
                                                       << "" << 0.0;
    }
    void scorePercent_weighsEveryAlignedCharacter()
    {
        QFETCH(QString, sent);
        QFETCH(QString, copy);
        QFETCH(double, score);

        QCOMPARE(checkCopy(sent, copy).scorePercent(), score);
    }

    // Per character sent, word breaks and extra characters aside; what was written
    // instead counted under its capital.
    void checkCopy_tabulatesCharacters_data()
    {
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QString>("copy");
        QTest::addColumn<QString>("table");

        QTest::newRow("right, wrong and missed") << "EEEEE TTTTT"
                                                 << "EIEEE TMTT"
                                                 << "E 5 4 0 I1; T 5 3 1 M1";
        QTest::newRow("mistaken for the same twice, written in either case") << "SSS"
                                                                             << "hHS"
                                                                             << "S 3 1 0 H2";
        QTest::newRow("accented capitals of one code, each under its own")
            << QString::fromUtf8("ÅÁÅ") << QString::fromUtf8("ÁÅå")
            << QString::fromUtf8("Á 1 1 0; Å 2 2 0");
        QTest::newRow("accented capital taken for its plain letter")
            << QString::fromUtf8("ÉÉ") << QString::fromUtf8("eé")
            << QString::fromUtf8("É 2 1 0 E1");
        QTest::newRow("extra characters and breaks are not in the table") << "A B"
                                                                          << "XA Y B Z"
                                                                          << "A 1 1 0; B 1 1 0";
    }
    void checkCopy_tabulatesCharacters()
    {
        QFETCH(QString, sent);
        QFETCH(QString, copy);
        QFETCH(QString, table);
        QCOMPARE(describeTable(checkCopy(sent, copy)), table);
    }

    // What sounds the same is copied right: characters of one code, and a joined sign
    // in either of its written forms. "!" in sent joins two characters, as in a Text run.
    void checkCopy_soundAlikeIsRight_data()
    {
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QString>("copy");
        QTest::addColumn<QString>("steps");
        QTest::addColumn<int>("correct");
        QTest::addColumn<int>("extra");

        QTest::newRow("one code, two accented capitals")
            << QString::fromUtf8("ÅÁ") << QString::fromUtf8("ÁÁ") << QString::fromUtf8("Å Á") << 2
            << 0;
        QTest::newRow("one code, in lower case")
            << QString::fromUtf8("ÁÅ") << QString::fromUtf8("åá") << QString::fromUtf8("Á Å") << 2
            << 0;
        QTest::newRow("another accented capital is wrong")
            << QString::fromUtf8("Á") << QString::fromUtf8("Ä") << QString::fromUtf8("Á>Ä") << 0
            << 0;
        QTest::newRow("joined sign as its letters") << "!AR"
                                                    << "ar"
                                                    << "A R" << 2 << 0;
        QTest::newRow("joined sign as its written form") << "!AR"
                                                         << "+"
                                                         << "A R" << 2 << 0;
        QTest::newRow("written form among groups") << "CQ !AR K"
                                                   << "CQ + K"
                                                   << "C Q _ A R _ K" << 5 << 0;
        QTest::newRow("written form that the table sends") << "!BT"
                                                           << "="
                                                           << "B T" << 2 << 0;
        QTest::newRow("brackets") << "!KN X !KK"
                                  << "( X )"
                                  << "K N _ X _ K K" << 5 << 0;
        QTest::newRow("three joined") << "!S!OS"
                                      << "SOS"
                                      << "S O S" << 3 << 0;
        QTest::newRow("letters sent apart are not a sign") << "AR"
                                                           << "+"
                                                           << "-A R>+" << 0 << 0;
        QTest::newRow("written form where nothing was sent") << "!AR"
                                                             << "+ +"
                                                             << "++ ++ +_ A R" << 2 << 1;
        // .. is I as well as a joined EE: with I sent alone, an I written is that I.
        QTest::newRow("sound also sent alone") << "!EE I"
                                               << "I I"
                                               << "-E E>I _ I" << 1 << 0;
    }
    void checkCopy_soundAlikeIsRight()
    {
        QFETCH(QString, sent);
        QFETCH(QString, copy);
        QFETCH(QString, steps);
        QFETCH(int, correct);
        QFETCH(int, extra);

        const CheckResult result = checkCopy(textRunOf(sent), copy);

        QCOMPARE(describe(result), steps);
        QCOMPARE(result.charactersCorrect, correct);
        QCOMPARE(result.charactersExtra, extra);
        QCOMPARE(result.charactersSent, int(QString(sent).remove(u' ').remove(u'!').size()));
    }

    // Each step points at its character in the run's text and in the copy, so that a
    // window can mark both.
    void checkCopy_stepsPointIntoBothTexts()
    {
        keyloft::practice::RunRecord record;
        record.start(keyloft::practice::RunRecord::Kind::Letters);
        for (const char16_t code : u"AB CD ")
            record.noteSend(code, true);
        const QString copy = QString::fromUtf8(" a\U0001F600b\t\t cx");

        const CheckResult result = checkCopy(record, copy);

        QCOMPARE(describe(result), QString::fromUtf8("A +\U0001F600 B _ C D>x"));
        QList<qsizetype> sentPositions;
        QList<qsizetype> writtenPositions;
        for (const CheckStep &step : result.steps) {
            sentPositions << step.sentPos;
            writtenPositions << step.writtenPos;
        }
        QCOMPARE(sentPositions, (QList<qsizetype>{0, -1, 1, 2, 3, 4}));
        QCOMPARE(writtenPositions, (QList<qsizetype>{1, 2, 4, 5, 8, 9}));
    }

    // The banded, checkpointed alignment gives the full table's, step for step, over
    // random copies: clean ones, noisy ones, copies far longer or shorter than what was
    // sent, texts long enough for many blocks of checkpoints, and copies whose best
    // alignment strays far from the diagonal (a stretch left out, as much added at the
    // end), which the first band cannot hold.
    void alignCopy_matchesFullTable_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<double>("errorRate");
        QTest::addColumn<double>("lengthRatio");
        QTest::addColumn<int>("stray");

        QTest::newRow("short, clean") << 12 << 0.0 << 1.0 << 0;
        QTest::newRow("short, noisy") << 12 << 0.3 << 1.0 << 0;
        QTest::newRow("long, 5% errors") << 600 << 0.05 << 1.0 << 0;
        QTest::newRow("long, 30% errors") << 600 << 0.3 << 1.0 << 0;
        QTest::newRow("long, unrelated") << 400 << 1.0 << 1.0 << 0;
        QTest::newRow("copy a fifth as long") << 400 << 0.1 << 0.2 << 0;
        QTest::newRow("copy three times as long") << 150 << 0.1 << 3.0 << 0;
        QTest::newRow("60 left out, 60 added") << 500 << 0.05 << 1.0 << 60;
        QTest::newRow("150 left out, 150 added") << 600 << 0.1 << 1.0 << 150;
    }
    void alignCopy_matchesFullTable()
    {
        QFETCH(int, length);
        QFETCH(double, errorRate);
        QFETCH(double, lengthRatio);
        QFETCH(int, stray);
        std::mt19937 random(20240607u + quint32(length));
        const std::u32string alphabet = U"ABCDEFGHIJ0123456789";
        const auto randomCharacter = [&] {
            return alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() -
                                                                              1)(random)];
        };
        std::uniform_real_distribution<double> chance(0.0, 1.0);

        for (int trial = 0; trial < 20; ++trial) {
            std::u32string sent;
            for (int i = 0; i < length; ++i)
                sent += i % 6 == 5 ? U' ' : randomCharacter();
            // Drops, insertions and substitutions in equal parts; a written length
            // other than the sent one by cutting or repeating.
            std::u32string copy;
            for (const char32_t ch : sent) {
                if (chance(random) >= errorRate) {
                    copy += ch;
                    continue;
                }
                const double kind = chance(random);
                if (kind < 1.0 / 3)
                    continue;
                copy += randomCharacter();
                if (kind < 2.0 / 3)
                    copy += ch;
            }
            const auto wanted = std::size_t(double(copy.size()) * lengthRatio);
            if (wanted < copy.size())
                copy.resize(wanted);
            while (copy.size() < wanted)
                copy += copy.substr(0, std::min(copy.size(), wanted - copy.size()));
            if (stray > 0) {
                copy.erase(copy.size() / 3, std::size_t(stray));
                for (int i = 0; i < stray; ++i)
                    copy += randomCharacter();
            }

            const std::vector<AlignStep> expected = fullTableAlignment(sent, copy);
            const std::vector<AlignStep> actual = keyloft::practice::alignCopy(sent, copy);
            QVERIFY2(actual == expected, qPrintable(QStringLiteral("trial %1: %2 against %3")
                                                        .arg(trial)
                                                        .arg(QString::fromStdU32String(sent),
                                                             QString::fromStdU32String(copy))));
        }
    }
};

QTEST_GUILESS_MAIN(CopyCheckTest)
#include "copycheck_test.moc"
