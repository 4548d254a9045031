// A pileup played live through the stream an output reads: what the output reads is
// the pileup's sound rendered offline for the same actions at the same moments, and
// the keyed sound keeps its time beneath it.
#include "keying/bandconditions.h"
#include "keying/tonerenderer.h"
#include "keying/tonestream.h"
#include "practice/pileup/livepileup.h"
#include "practice/pileup/pileup.h"
#include "practice/pileup/pileupsound.h"

#include <QTest>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

using keyloft::keying::BandConditions;
using keyloft::keying::ToneRenderer;
using keyloft::keying::ToneStream;
using keyloft::practice::LivePileup;
using keyloft::practice::Pileup;
using keyloft::practice::PileupSettings;
using keyloft::practice::PileupSound;

namespace {

constexpr int kLiveRate = 48000;

std::int64_t liveAt(double seconds)
{
    return std::llround(seconds * kLiveRate);
}

// A learner's script: each action at a moment heard, the callsign of the first caller
// on the air answered (with a fault, when `typo` is set) and its exchange logged.
struct LiveLearner
{
    std::function<void(std::int64_t)> callCq;
    std::function<void(std::int64_t, const QString &)> answer;
    std::function<void(std::int64_t, const QString &)> sendExchange;
    std::function<QString(std::int64_t)> firstCaller;
};

// Acts when `now` reaches each moment of the script: CQ at 0.2 s, an answer at 6 s, the
// exchange at 9 s, CQ again at 12 s, a wrong answer at 17 s.
void actLive(const LiveLearner &learner, std::int64_t from, std::int64_t to)
{
    const auto due = [&](double seconds) {
        return from <= liveAt(seconds) && liveAt(seconds) < to;
    };
    if (due(0.2))
        learner.callCq(from);
    if (due(6)) {
        const QString call = learner.firstCaller(from);
        learner.answer(from, call.isEmpty() ? QStringLiteral("?") : call);
    }
    if (due(9))
        learner.sendExchange(from, QStringLiteral("5NN 1"));
    if (due(12))
        learner.callCq(from);
    if (due(17))
        learner.answer(from, QStringLiteral("ZZ9ZZ"));
}

QString firstCallerOnAir(const Pileup &pileup, std::int64_t now)
{
    const QList<int> onAir = pileup.callersOnAir(now);
    return onAir.isEmpty() ? QString() : pileup.callers()[onAir.front()].call;
}

} // namespace

class LivePileupTest : public QObject
{
    Q_OBJECT

private slots:
    void stream_readsThePileupAsRenderedOffline_data()
    {
        QTest::addColumn<int>("callers");
        QTest::addColumn<bool>("band");
        QTest::addColumn<int>("piece");
        QTest::newRow("1 caller, clear band, 2048 a read") << 1 << false << 2048;
        QTest::newRow("4 callers, band on, 1920 a read") << 4 << true << 1920;
        QTest::newRow("8 callers, band on, 441 a read") << 8 << true << 441;
    }

    void stream_readsThePileupAsRenderedOffline()
    {
        QFETCH(int, callers);
        QFETCH(bool, band);
        QFETCH(int, piece);
        PileupSettings settings;
        settings.callers = callers;
        settings.activityPercent = PileupSettings::kMaxActivity;
        settings.seed = 4242;
        settings.sampleRate = kLiveRate;
        settings.ownCall = QStringLiteral("K1LT");
        BandConditions conditions;
        if (band) {
            conditions.noise = BandConditions::Noise{};
            conditions.fading = BandConditions::Fading{};
            conditions.interference = BandConditions::Interference{};
        }

        // The keyed sound before the pileup, and a tone queued to run on beneath it.
        ToneStream stream(kLiveRate);
        stream.appendTone(700, 50);
        std::vector<std::int16_t> before(1000);
        stream.read(before.data(), before.size());
        stream.appendTone(700, 5000);
        auto live = std::make_shared<LivePileup>(settings, conditions);
        const std::int64_t start = stream.setSource(live);
        QCOMPARE(start, 1000);

        Pileup offline(settings);
        PileupSound sound(settings, conditions);
        const LiveLearner onStream{
            [&](std::int64_t now) { live->callCq(now); },
            [&](std::int64_t now, const QString &call) { live->answer(now, call); },
            [&](std::int64_t now, const QString &ex) { live->sendExchange(now, ex); },
            [&](std::int64_t now) {
                return live->inspect([now](const Pileup &p) { return firstCallerOnAir(p, now); });
            }};
        const LiveLearner offLine{
            [&](std::int64_t now) { offline.callCq(now); },
            [&](std::int64_t now, const QString &call) { offline.answer(now, call); },
            [&](std::int64_t now, const QString &ex) { offline.sendExchange(now, ex); },
            [&](std::int64_t now) { return firstCallerOnAir(offline, now); }};

        const std::int64_t length = liveAt(22);
        std::vector<std::int16_t> read(static_cast<std::size_t>(length));
        std::vector<std::int16_t> expected(read.size());
        for (std::int64_t done = 0; done < length;) {
            const std::int64_t count = std::min<std::int64_t>(piece, length - done);
            actLive(onStream, done, done + count);
            actLive(offLine, done, done + count);
            stream.read(read.data() + done, static_cast<std::size_t>(count));
            sound.render(offline, expected.data() + done, static_cast<std::size_t>(count));
            done += count;
        }
        QCOMPARE(stream.position(), start + length);
        QCOMPARE(live->inspect([](const Pileup &p) { return p.log().size(); }), 1);
        QCOMPARE(offline.log().size(), 1);
        QVERIFY(read == expected);
        QVERIFY(*std::max_element(read.begin(), read.end()) > 1000);

        // Once cleared, the keyed sound is heard again where its time has come to.
        stream.clearSource();
        std::vector<std::int16_t> after(2000);
        stream.read(after.data(), after.size());
        ToneRenderer plain(kLiveRate);
        plain.appendTone(700, 50);
        plain.skip(1000);
        plain.appendTone(700, 5000);
        plain.skip(length);
        std::vector<std::int16_t> keyed(after.size());
        plain.render(keyed.data(), keyed.size());
        QVERIFY(after == keyed);
    }

    // Time that passed unheard (the output did not read) passed for the pileup too.
    void source_goesOnAfterAGap()
    {
        PileupSettings settings;
        settings.callers = 3;
        settings.activityPercent = PileupSettings::kMaxActivity;
        settings.seed = 7;
        settings.sampleRate = kLiveRate;
        LivePileup live(settings);
        Pileup offline(settings);
        PileupSound sound(settings);
        live.callCq(0);
        offline.callCq(0);
        std::vector<std::int16_t> read(4800);
        std::vector<std::int16_t> expected(read.size());
        live.render(0, read.data(), read.size());
        sound.render(offline, expected.data(), expected.size());
        std::vector<std::int16_t> dropped(static_cast<std::size_t>(liveAt(3)) - read.size());
        sound.render(offline, dropped.data(), dropped.size());
        live.render(liveAt(3), read.data(), read.size());
        sound.render(offline, expected.data(), expected.size());
        QCOMPARE(live.rendered(), liveAt(3) + 4800);
        QVERIFY(read == expected);
    }
};

QTEST_MAIN(LivePileupTest)
#include "livepileup_test.moc"
