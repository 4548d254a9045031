#include "app/controls/accesskeys.h"
#include "app/controls/speedfigures.h"
#include "keying/morsesender.h"
#include "keying/sendercontrols.h"
#include "keying/virtualclock.h"

#include <QTest>

using keyloft::app::markedAccessKey;
using keyloft::app::speedFigures;
using keyloft::app::withAccessKeys;

namespace {

// Words per minute of "PARIS " (the word and its break) as the window's sender keys it
// at a speed position and spacing factor, on a virtual clock.
double sentWpmOfParis(int position, int spacing)
{
    struct Controls final : keyloft::keying::SenderControls
    {
        int speed = 100;
        int gaps = 1;
        int speedPosition() const override { return speed; }
        int pitchHz() const override { return 750; }
        int spacingFactor() const override { return gaps; }
    } controls;
    controls.speed = position;
    controls.gaps = spacing;
    keyloft::keying::VirtualClock clock;
    keyloft::keying::MorseSender sender(controls, clock, clock);
    sender.setGapsEnabled(true); // as every run's start sets it
    for (const char16_t ch : u"PARIS ")
        if (ch != 0)
            sender.Send(ch);
    return 60000.0 / double(clock.nowMs());
}

} // namespace

// The two pure rules behind the window's captions and tooltips.
class MenuRulesTest : public QObject
{
    Q_OBJECT

private slots:
    void automaticAccessKeys_data();
    void automaticAccessKeys();
    void markedKey_data();
    void markedKey();
    void speedFiguresByPosition_data();
    void speedFiguresByPosition();
};

void MenuRulesTest::automaticAccessKeys_data()
{
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QStringList>("withKeys");

    QTest::newRow("Options menu") << QStringList{"Lower Case", "Punctuation", "Accented Chars", "-",
                                                 "&Font..."}
                                  << QStringList{"&Lower Case", "&Punctuation", "&Accented Chars",
                                                 "-", "&Font..."};
    QTest::newRow("Help menu") << QStringList{"Help", "-", "&About..."}
                               << QStringList{"&Help", "-", "&About..."};
    QTest::newRow("marked keys count first, wherever they stand")
        << QStringList{"Apple", "&Avocado"} << QStringList{"A&pple", "&Avocado"};
    QTest::newRow("earlier automatic keys are taken")
        << QStringList{"Copy", "Cut", "Close"} << QStringList{"&Copy", "C&ut", "C&lose"};
    QTest::newRow("case does not matter")
        << QStringList{"&save", "Send"} << QStringList{"&save", "S&end"};
    QTest::newRow("digits count, blanks and marks do not")
        << QStringList{"...2 Go", "2nd"} << QStringList{"...&2 Go", "2&nd"};
    QTest::newRow("literal ampersand is no mark")
        << QStringList{"R&&D", "Run"} << QStringList{"&R&&D", "R&un"};
    QTest::newRow("nothing left") << QStringList{"ab", "ba", "a b"}
                                  << QStringList{"&ab", "&ba", "a b"};
}

void MenuRulesTest::automaticAccessKeys()
{
    QFETCH(QStringList, captions);
    QFETCH(QStringList, withKeys);
    QCOMPARE(withAccessKeys(captions), withKeys);
}

void MenuRulesTest::markedKey_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("key");
    QTest::newRow("first letter") << "&File"
                                  << "F";
    QTest::newRow("inside") << "E&xit"
                            << "X";
    QTest::newRow("none") << "Help"
                          << "";
    QTest::newRow("literal ampersand") << "R&&D"
                                       << "";
    QTest::newRow("after a literal ampersand") << "R&&&D"
                                               << "D";
    QTest::newRow("trailing ampersand") << "Go&"
                                        << "";
}

void MenuRulesTest::markedKey()
{
    QFETCH(QString, caption);
    QFETCH(QString, key);
    const QChar marked = markedAccessKey(caption);
    QCOMPARE(marked.isNull() ? QString() : QString(marked), key);
}

void MenuRulesTest::speedFiguresByPosition_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("spacing");
    QTest::addColumn<int>("dotMs");
    QTest::addColumn<double>("parisWpm");
    QTest::addColumn<double>("sentWpm");

    // The speed by PARIS is its standard definition, a word of 50 dot units: 1200 / dot.
    // The speed sent is measured: "PARIS " keyed by the sender on a virtual clock.
    QTest::newRow("slowest") << 30 << 1 << 145 << 1200.0 / 145 << sentWpmOfParis(30, 1);
    QTest::newRow("default") << 100 << 1 << 75 << 16.0 << sentWpmOfParis(100, 1);
    QTest::newRow("fastest") << 150 << 1 << 25 << 48.0 << sentWpmOfParis(150, 1);
    QTest::newRow("widest spacing") << 100 << 10 << 75 << 16.0 << sentWpmOfParis(100, 10);
}

void MenuRulesTest::speedFiguresByPosition()
{
    QFETCH(int, position);
    QFETCH(int, spacing);
    QFETCH(int, dotMs);
    QFETCH(double, parisWpm);
    QFETCH(double, sentWpm);
    const auto figures = speedFigures(position, spacing);
    QCOMPARE(figures.dotMs, dotMs);
    QCOMPARE(figures.parisWpm, parisWpm);
    QVERIFY2(qAbs(figures.sentWpm - sentWpm) < 1e-9,
             qPrintable(QStringLiteral("%1 against %2 keyed").arg(figures.sentWpm).arg(sentWpm)));
}

QTEST_GUILESS_MAIN(MenuRulesTest)
#include "menurules_test.moc"
