#include "keying/bandconditions.h"
#include "keying/dotlength.h"
#include "keying/fistclock.h"
#include "keying/morsesender.h"
#include "keying/sendercontrols.h"
#include "keying/standardsender.h"
#include "keying/virtualclock.h"

#include <QTest>
#include <cmath>

using keyloft::keying::BandConditions;
using keyloft::keying::FistClock;
using keyloft::keying::KeyingEvent;
using keyloft::keying::MorseSender;
using keyloft::keying::SampleSegment;
using keyloft::keying::StandardSender;
using keyloft::keying::StandardTiming;
using keyloft::keying::VirtualClock;

namespace {

struct FistControls final : keyloft::keying::SenderControls
{
    int speedPosition() const override { return 115; } // a 60 ms dot
    int pitchHz() const override { return 750; }
    int spacingFactor() const override { return 1; }
};

constexpr int kDotMs = keyloft::keying::dotLengthAtSend(115);

// The tones and silences of text keyed by the window's sender, through a fist or not.
std::vector<KeyingEvent> keyed(const QString &text, const BandConditions::Fist *fist,
                               std::uint64_t seed = 1)
{
    FistControls controls;
    VirtualClock clock;
    FistClock hand(&clock, nullptr);
    if (fist)
        hand.setFist(*fist, seed);
    MorseSender sender(controls, hand, clock);
    for (const QChar ch : text)
        sender.Send(ch.unicode());
    std::vector<KeyingEvent> timed;
    for (const KeyingEvent &event : clock.events()) {
        if (event.kind == KeyingEvent::Kind::Tone || event.kind == KeyingEvent::Kind::Silence)
            timed.push_back(event);
    }
    return timed;
}

} // namespace

class FistClockTest : public QObject
{
    Q_OBJECT

private slots:
    void steadyFist_keysAsTheSender_data();
    void steadyFist_keysAsTheSender();
    void jitter_staysWithinItsShareOfADot_data();
    void jitter_staysWithinItsShareOfADot();
    void seed_repeatsTheFist();
    void noFist_passesEverythingOnExactly();
    void standardSender_inSamples_keepsItsTimeLine();
};

void FistClockTest::steadyFist_keysAsTheSender_data()
{
    QTest::addColumn<double>("ratio");
    QTest::addColumn<double>("dashDots");

    QTest::newRow("ratio 3: unchanged") << 3.0 << 3.0;
    QTest::newRow("ratio 4: long dashes") << 4.0 << 4.0;
    QTest::newRow("ratio 2.5: short dashes") << 2.5 << 2.5;
}

// Without jitter, only the dashes change: to dashDots dots; dots and gaps stay.
void FistClockTest::steadyFist_keysAsTheSender()
{
    QFETCH(double, ratio);
    QFETCH(double, dashDots);

    const BandConditions::Fist fist{0, ratio};
    const std::vector<KeyingEvent> plain = keyed(QStringLiteral("PARIS 73"), nullptr);
    const std::vector<KeyingEvent> hand = keyed(QStringLiteral("PARIS 73"), &fist);
    QCOMPARE(hand.size(), plain.size());
    for (std::size_t i = 0; i < plain.size(); ++i) {
        QCOMPARE(hand[i].kind, plain[i].kind);
        const bool dash = plain[i].kind == KeyingEvent::Kind::Tone && plain[i].durationMs > kDotMs;
        const int expected = dash ? int(std::lround(dashDots * kDotMs)) : plain[i].durationMs;
        QCOMPARE(hand[i].durationMs, expected);
    }
}

void FistClockTest::jitter_staysWithinItsShareOfADot_data()
{
    QTest::addColumn<double>("percent");

    QTest::newRow("10 %") << 10.0;
    QTest::newRow("50 %") << 50.0;
}

void FistClockTest::jitter_staysWithinItsShareOfADot()
{
    QFETCH(double, percent);

    const BandConditions::Fist fist{percent, 3};
    const QString text = QStringLiteral("THE QUICK BROWN FOX 1234567890");
    const std::vector<KeyingEvent> plain = keyed(text, nullptr);
    const std::vector<KeyingEvent> hand = keyed(text, &fist);
    QCOMPARE(hand.size(), plain.size());
    const double most = percent / 100 * kDotMs + 1; // a millisecond for rounding
    double drift = 0;
    int changed = 0;
    for (std::size_t i = 0; i < plain.size(); ++i) {
        const int apart = hand[i].durationMs - plain[i].durationMs;
        QVERIFY2(std::abs(apart) <= most, qPrintable(QString::number(apart)));
        changed += apart != 0 ? 1 : 0;
        drift += apart;
    }
    // It varies, and by chance rather than one way: the whole text moves by far less
    // than the sum of its changes could.
    QVERIFY(changed > int(plain.size()) / 2);
    QVERIFY2(std::abs(drift) < 0.25 * most * double(plain.size()),
             qPrintable(QString::number(drift)));
}

void FistClockTest::seed_repeatsTheFist()
{
    const BandConditions::Fist fist{30, 3.5};
    QCOMPARE(keyed(QStringLiteral("CQ CQ"), &fist, 5), keyed(QStringLiteral("CQ CQ"), &fist, 5));
    QVERIFY(keyed(QStringLiteral("CQ CQ"), &fist, 5) != keyed(QStringLiteral("CQ CQ"), &fist, 6));
}

void FistClockTest::noFist_passesEverythingOnExactly()
{
    FistControls controls;
    VirtualClock plain;
    VirtualClock beneath;
    FistClock hand(&beneath, nullptr);
    // A fist switched on and off again leaves nothing behind.
    hand.setFist(BandConditions::Fist{40, 4.5}, 9);
    hand.setFist(std::nullopt, 9);
    MorseSender direct(controls, plain, plain);
    MorseSender through(controls, hand, beneath);
    for (const char16_t ch : u"QRZ? DE W1AW") {
        direct.Send(ch);
        through.Send(ch);
    }
    QCOMPARE(beneath.events(), plain.events());
}

// In samples, dashes follow the ratio and the parts of samples are carried, so that
// the time line is the sender's own, moved only by the jitter.
void FistClockTest::standardSender_inSamples_keepsItsTimeLine()
{
    VirtualClock plainClock;
    VirtualClock handClock;
    const StandardTiming timing(20);
    const double dotSamples = timing.dotSeconds() * 48000;
    FistClock hand(nullptr, &handClock);
    hand.setFist(BandConditions::Fist{0, 4}, 1);
    StandardSender plain(timing, plainClock);
    StandardSender fisted(timing, hand);
    plain.sendText(u"PARIS 73");
    fisted.sendText(u"PARIS 73");
    const std::vector<SampleSegment> &a = plainClock.segments();
    const std::vector<SampleSegment> &b = handClock.segments();
    QCOMPARE(b.size(), a.size());
    int dashes = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        QCOMPARE(b[i].tone, a[i].tone);
        const bool dash = a[i].tone && double(a[i].length) > 2 * dotSamples;
        dashes += dash ? 1 : 0;
        const double expected = dash ? double(a[i].length) * 4 / 3 : double(a[i].length);
        QVERIFY(std::abs(double(b[i].length) - expected) <= 1);
    }
    // Each dash a dot longer: P .--. A .- R .-. I .. S ... 7 --... 3 ...--
    QCOMPARE(dashes, 2 + 1 + 1 + 2 + 2);
    QVERIFY(std::abs(double(handClock.nowSamples() - plainClock.nowSamples()) -
                     dashes * dotSamples) <= 1);
}

QTEST_GUILESS_MAIN(FistClockTest)
#include "fistclock_test.moc"
