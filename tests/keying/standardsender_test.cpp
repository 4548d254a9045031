// Standard timing and effective speed on the virtual clock's sample time line.
#include "keying/standardsender.h"
#include "keying/standardtiming.h"
#include "keying/virtualclock.h"

#include <QStringList>
#include <QTest>
#include <cmath>

using keyloft::keying::SampleSegment;
using keyloft::keying::StandardSender;
using keyloft::keying::StandardTiming;
using keyloft::keying::VirtualClock;

namespace {

// Compact trace: "T2880" tone, "S8640" silence, in samples.
QString trace(const VirtualClock &clock)
{
    QStringList parts;
    for (const SampleSegment &s : clock.segments())
        parts << QStringLiteral("%1%2").arg(QChar(s.tone ? u'T' : u'S')).arg(s.length);
    return parts.join(u' ');
}

void sendAll(StandardSender &sender, const QString &text)
{
    sender.sendText(std::u16string_view(reinterpret_cast<const char16_t *>(text.utf16()),
                                        static_cast<std::size_t>(text.size())));
}

} // namespace

class StandardSenderTest : public QObject
{
    Q_OBJECT

private slots:
    // The gaps of the formula, against the figures of its source and plain PARIS timing.
    void timing_gapsByTheFormula_data()
    {
        QTest::addColumn<double>("characterWpm");
        QTest::addColumn<double>("effectiveWpm");
        QTest::addColumn<double>("dot");
        QTest::addColumn<double>("letterGap");
        QTest::addColumn<double>("wordGap");
        QTest::newRow("20/20: 3 and 7 dots") << 20.0 << 20.0 << 0.060 << 0.180 << 0.420;
        QTest::newRow("13/5") << 13.0 << 5.0 << 1.2 / 13 << 1.442915 << 3.366802;
        QTest::newRow("20/10") << 20.0 << 10.0 << 0.060 << 0.653684 << 1.525263;
        QTest::newRow("25/6") << 25.0 << 6.0 << 0.048 << 1.344 << 3.136;
        QTest::newRow("effective above character speed is the character speed")
            << 20.0 << 30.0 << 0.060 << 0.180 << 0.420;
    }
    void timing_gapsByTheFormula()
    {
        QFETCH(double, characterWpm);
        QFETCH(double, effectiveWpm);
        QFETCH(double, dot);
        QFETCH(double, letterGap);
        QFETCH(double, wordGap);
        const StandardTiming timing(characterWpm, effectiveWpm);
        QVERIFY(std::abs(timing.dotSeconds() - dot) < 1e-6);
        QVERIFY(std::abs(timing.dashSeconds() - 3 * dot) < 1e-6);
        QVERIFY(std::abs(timing.elementGapSeconds() - dot) < 1e-6);
        QVERIFY2(std::abs(timing.letterGapSeconds() - letterGap) < 1e-6,
                 qPrintable(QString::number(timing.letterGapSeconds(), 'f', 7)));
        QVERIFY2(std::abs(timing.wordGapSeconds() - wordGap) < 1e-6,
                 qPrintable(QString::number(timing.wordGapSeconds(), 'f', 7)));
    }

    // What each kind of character sounds, as tones and silences in samples at 48 kHz.
    void send_segments_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("characterWpm");
        QTest::addColumn<double>("effectiveWpm");
        QTest::addColumn<QString>("expected");
        // 20 wpm: dot 2880 samples, letter gap 8640, word gap 20160.
        QTest::newRow("one dot, letter gap at the end") << "E" << 20.0 << 20.0 << "T2880 S8640";
        QTest::newRow("element gaps within a character")
            << "A" << 20.0 << 20.0 << "T2880 S2880 T8640 S8640";
        QTest::newRow("word gap") << "E E" << 20.0 << 20.0 << "T2880 S20160 T2880 S8640";
        QTest::newRow("lower case, a run of breaks is one, trailing break")
            << "e  \r\nE " << 20.0 << 20.0 << "T2880 S20160 T2880 S20160";
        QTest::newRow("leading break sounds nothing") << " E" << 20.0 << 20.0 << "T2880 S8640";
        QTest::newRow("code outside the table sounds nothing")
            << "E#E" << 20.0 << 20.0 << "T2880 S8640 T2880 S8640";
        QTest::newRow("prosign: ! joins the next two with an element gap")
            << "!AR" << 20.0 << 20.0
            << "T2880 S2880 T8640 S2880 T2880 S2880 T8640 S2880 T2880 S8640";
        QTest::newRow("prosign then a plain letter gap")
            << "!ARE" << 20.0 << 20.0
            << "T2880 S2880 T8640 S2880 T2880 S2880 T8640 S2880 T2880 S8640 T2880 S8640";
        // 13/5: a dot of 4430.77 samples, gaps of 69259.9: each ends on the sample
        // nearest its exact end.
        QTest::newRow("13/5 lengths to the nearest sample")
            << "EE" << 13.0 << 5.0 << "T4431 S69260 T4430 S69260";
        QTest::newRow("only the gaps stretch")
            << "A E" << 20.0 << 10.0 << "T2880 S2880 T8640 S73213 T2880 S31376";
        QTest::newRow("nothing sounded, nothing kept") << "  #" << 20.0 << 20.0 << "";
    }
    void send_segments()
    {
        QFETCH(QString, text);
        QFETCH(double, characterWpm);
        QFETCH(double, effectiveWpm);
        QFETCH(QString, expected);
        VirtualClock clock;
        StandardSender sender({characterWpm, effectiveWpm}, clock);
        sendAll(sender, text);
        QCOMPARE(trace(clock), expected);
    }

    // "PARIS " is fifty dots at the character speed, and lasts 60 / S seconds at the
    // effective speed: over a long text the sample time line never drifts from it, and
    // no tone is off its exact length by more than a sample.
    void paris_lastsSixtyOverEffectiveSpeed_data()
    {
        QTest::addColumn<double>("characterWpm");
        QTest::addColumn<double>("effectiveWpm");
        QTest::addColumn<int>("words");
        QTest::addColumn<int>("sampleRate");
        QTest::newRow("20/20 once") << 20.0 << 20.0 << 1 << 48000;
        QTest::newRow("13/13 once") << 13.0 << 13.0 << 1 << 48000;
        QTest::newRow("13/5 200 words") << 13.0 << 5.0 << 200 << 48000;
        QTest::newRow("20/10 200 words") << 20.0 << 10.0 << 200 << 48000;
        QTest::newRow("25/6 200 words at 44.1 kHz") << 25.0 << 6.0 << 200 << 44100;
        QTest::newRow("37/37 200 words at 44.1 kHz") << 37.0 << 37.0 << 200 << 44100;
    }
    void paris_lastsSixtyOverEffectiveSpeed()
    {
        QFETCH(double, characterWpm);
        QFETCH(double, effectiveWpm);
        QFETCH(int, words);
        QFETCH(int, sampleRate);
        VirtualClock clock;
        clock.setSampleRate(sampleRate);
        StandardSender sender({characterWpm, effectiveWpm}, clock);
        sendAll(sender, QStringLiteral("PARIS ").repeated(words));

        const double exactSeconds = words * 60.0 / effectiveWpm;
        QCOMPARE(clock.nowSamples(), std::llround(exactSeconds * sampleRate));
        const double dot = 1.2 / characterWpm * sampleRate;
        for (const SampleSegment &s : clock.segments()) {
            if (!s.tone)
                continue;
            const double exact =
                std::abs(double(s.length) - dot) < std::abs(double(s.length) - 3 * dot) ? dot
                                                                                        : 3 * dot;
            QVERIFY2(
                std::abs(double(s.length) - exact) <= 1.0,
                qPrintable(QStringLiteral("tone of %1 samples at %2").arg(s.length).arg(s.start)));
        }
    }

    // A new speed applies from the next gap; the time line goes on where it stood.
    void setTiming_appliesFromTheNextGap()
    {
        VirtualClock clock;
        StandardSender sender(StandardTiming(20), clock);
        sender.send(u'E');
        sender.setTiming(StandardTiming(10));
        sender.send(u'E');
        sender.finish();
        QCOMPARE(trace(clock), QStringLiteral("T2880 S17280 T5760 S17280"));
        QCOMPARE(sender.lastToneEnd(), std::int64_t{2880 + 17280 + 5760});
        QCOMPARE(sender.elapsedSamples(), clock.nowSamples());
    }
};

QTEST_APPLESS_MAIN(StandardSenderTest)
#include "standardsender_test.moc"
