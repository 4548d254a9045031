#include "keying/bandconditions.h"
#include "keying/bandstage.h"
#include "keying/renderersampleclock.h"
#include "keying/standardsender.h"
#include "keying/tonerenderer.h"
#include "keyingtimeline.h"
#include "renderingclock.h"
#include "toneedges.h"

#include <QTest>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

using keyloft::keying::BandConditions;
using keyloft::keying::ToneRenderer;
using namespace keyloft::audio::test;

namespace {

std::vector<std::int16_t> renderSamples(ToneRenderer &renderer)
{
    renderer.appendSilence(50);
    std::vector<std::int16_t> samples(
        static_cast<std::size_t>(renderer.queuedEnd() - renderer.position()));
    renderer.render(samples.data(), samples.size());
    return samples;
}

// The text keyed by the window's sender or the standard sender (speedOrWpm its
// speed position or words per minute), under each of the conditions in turn.
std::vector<std::int16_t> keyed(const std::string &text, int speedOrWpm, int pitch, int rate,
                                bool standard, const std::vector<BandConditions> &conditions)
{
    RenderingClock clock(rate);
    for (const BandConditions &each : conditions)
        clock.renderer().setConditions(each);
    if (standard) {
        keyloft::keying::RendererSampleClock samples(clock.renderer());
        keyloft::keying::StandardSender sender(keyloft::keying::StandardTiming(speedOrWpm),
                                               samples);
        sender.setPitch(pitch);
        sender.sendText(std::u16string(text.begin(), text.end()));
    } else {
        FixedControls controls(speedOrWpm, pitch);
        sendText(text, controls, clock);
    }
    return renderSamples(clock.renderer());
}

// FNV-1a over the samples' bytes, low byte first.
quint64 fingerprint(const std::vector<std::int16_t> &samples)
{
    quint64 hash = 0xcbf29ce484222325ULL;
    for (const std::int16_t sample : samples) {
        const auto bits = static_cast<std::uint16_t>(sample);
        for (const unsigned byte : {bits & 0xFFu, (bits >> 8u) & 0xFFu}) {
            hash ^= byte;
            hash *= 0x100000001b3ULL;
        }
    }
    return hash;
}

// The text as the window's sender keys it at speed position 100, in -1..1. A pitch
// below what can sound keeps the text's time line in silence.
std::vector<float> keyedFloat(const std::string &text, int pitch, const BandConditions &conditions,
                              int tailMs = 50)
{
    RenderingClock clock;
    clock.renderer().setConditions(conditions);
    FixedControls controls(100, pitch);
    sendText(text, controls, clock);
    return clock.render(tailMs);
}

BandConditions noiseAt(double snrDb, std::uint64_t seed = 7)
{
    BandConditions conditions;
    conditions.noise = BandConditions::Noise{snrDb, 500};
    conditions.seed = seed;
    return conditions;
}

double peak(const std::vector<float> &samples, std::size_t from, std::size_t to)
{
    double most = 0;
    for (std::size_t i = from; i < std::min(to, samples.size()); ++i)
        most = std::max(most, std::abs(double(samples[i])));
    return most;
}

constexpr int kPitch = 750;
constexpr int kSilentPitch = 20; // below ToneRenderer::kLowestPitchHz

} // namespace

class BandConditionsTest : public QObject
{
    Q_OBJECT

private slots:
    void allOff_soundsAsBefore_data();
    void allOff_soundsAsBefore();
    void addedSound_leavesTheKeyedSignalExact_data();
    void addedSound_leavesTheKeyedSignalExact();
    void fading_swingsTheSignalByItsDepth();
    void interference_soundsAtItsOffsetAndLevel_data();
    void interference_soundsAtItsOffsetAndLevel();
    void seed_repeatsEverySample();
    void afterThePractice_bandFallsSilent();
    void eachPractice_startsFromTheSeed_data();
    void eachPractice_startsFromTheSeed();
    void loudestConditions_stayWithinFullScale();
};

void BandConditionsTest::allOff_soundsAsBefore_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("speed");
    QTest::addColumn<int>("pitch");
    QTest::addColumn<int>("rate");
    QTest::addColumn<bool>("standard");
    // The renderer's output before band conditions existed.
    QTest::addColumn<quint64>("before");

    QTest::newRow("PARIS, default speed")
        << QByteArray("PARIS") << 100 << 750 << 48000 << false << Q_UINT64_C(4957586003485761805);
    QTest::newRow("CQ TEST 73, fastest, high pitch")
        << QByteArray("CQ TEST 73") << 150 << 2000 << 48000 << false
        << Q_UINT64_C(1216242442472765109);
    QTest::newRow("44.1 kHz, slow, low pitch")
        << QByteArray("K M 5") << 40 << 400 << 44100 << false << Q_UINT64_C(7981119868946090477);
    QTest::newRow("standard 20 wpm") << QByteArray("PARIS CQ TEST 73") << 20 << 750 << 48000 << true
                                     << Q_UINT64_C(11831561675750947749);
    QTest::newRow("standard 35 wpm, 22.05 kHz") << QByteArray("DE K1ABC/P") << 35 << 1000 << 22050
                                                << true << Q_UINT64_C(17491080606772539187);
}

void BandConditionsTest::allOff_soundsAsBefore()
{
    QFETCH(QByteArray, text);
    QFETCH(int, speed);
    QFETCH(int, pitch);
    QFETCH(int, rate);
    QFETCH(bool, standard);
    QFETCH(quint64, before);

    const std::string sent = text.toStdString();
    QCOMPARE(fingerprint(keyed(sent, speed, pitch, rate, standard, {})), before);
    // Present but off: a seed alone, or only the fist (the keying's part), alters nothing;
    // nor does a stage that was switched on and off again.
    BandConditions off;
    off.seed = 12345;
    QCOMPARE(fingerprint(keyed(sent, speed, pitch, rate, standard, {off})), before);
    BandConditions everything = off;
    everything.noise = BandConditions::Noise{};
    everything.fading = BandConditions::Fading{};
    everything.interference = BandConditions::Interference{};
    QCOMPARE(fingerprint(keyed(sent, speed, pitch, rate, standard, {everything, off})), before);
    off.fist = BandConditions::Fist{};
    QCOMPARE(fingerprint(keyed(sent, speed, pitch, rate, standard, {off})), before);
}

void BandConditionsTest::addedSound_leavesTheKeyedSignalExact_data()
{
    QTest::addColumn<double>("snrDb");
    QTest::addColumn<bool>("interference");

    QTest::newRow("noise at +30 dB") << 30.0 << false;
    QTest::newRow("noise at -10 dB") << -10.0 << false;
    QTest::newRow("noise at 0 dB and a second station") << 0.0 << true;
}

// Rendered with its tones and again with the same time line silent, the difference
// is the clean keyed signal, scaled and nothing else: the added sound does not
// depend on the signal, and the signal's every sample is where it was.
void BandConditionsTest::addedSound_leavesTheKeyedSignalExact()
{
    QFETCH(double, snrDb);
    QFETCH(bool, interference);

    BandConditions conditions = noiseAt(snrDb);
    if (interference)
        conditions.interference = BandConditions::Interference{-400, 25, 0};
    const std::vector<float> clean = keyedFloat("PARIS CQ", kPitch, {});
    const std::vector<float> noisy = keyedFloat("PARIS CQ", kPitch, conditions);
    const std::vector<float> noiseOnly = keyedFloat("PARIS CQ", kSilentPitch, conditions);
    QCOMPARE(noisy.size(), clean.size());
    QCOMPARE(noiseOnly.size(), clean.size());

    ToneRenderer renderer;
    renderer.setConditions(conditions);
    QVERIFY(renderer.bandStage());
    const double scale = renderer.bandStage()->mixScale();
    double worst = 0;
    for (std::size_t i = 0; i < clean.size(); ++i)
        worst = std::max(worst, std::abs(double(noisy[i]) - noiseOnly[i] - scale * clean[i]));
    QVERIFY2(worst < 1e-5, qPrintable(QString::number(worst)));
    // And there is noise to hear.
    QVERIFY(peak(noiseOnly, 0, noiseOnly.size()) > 0.001);
}

void BandConditionsTest::fading_swingsTheSignalByItsDepth()
{
    // A steady tone of 4 s through fading of 12 dB every 2 s: at every sample the
    // signal is the clean one times a gain from -12 dB to 0 dB, and both ends are reached.
    BandConditions conditions;
    conditions.fading = BandConditions::Fading{12, 2};
    ToneRenderer faded;
    faded.setConditions(conditions);
    ToneRenderer plain;
    for (ToneRenderer *renderer : {&faded, &plain}) {
        renderer->appendTone(kPitch, 4000);
        renderer->appendSilence(50);
    }
    std::vector<float> a(std::size_t(faded.queuedEnd()));
    std::vector<float> b(a.size());
    faded.render(a.data(), a.size());
    plain.render(b.data(), b.size());

    double lowest = 1e9;
    double highest = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::abs(b[i]) < 0.1)
            continue;
        const double gainDb = 20 * std::log10(a[i] / b[i]);
        lowest = std::min(lowest, gainDb);
        highest = std::max(highest, gainDb);
    }
    QVERIFY2(highest <= 1e-3 && highest > -0.1, qPrintable(QString::number(highest)));
    QVERIFY2(lowest >= -12.001 && lowest < -11.9, qPrintable(QString::number(lowest)));
}

void BandConditionsTest::interference_soundsAtItsOffsetAndLevel_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<double>("levelDb");
    QTest::addColumn<int>("heardHz");

    QTest::newRow("300 Hz above, 6 dB down") << 300 << -6.0 << kPitch + 300;
    QTest::newRow("600 Hz below, 10 dB up") << -600 << 10.0 << kPitch - 600;
    QTest::newRow("50 Hz above, level") << 50 << 0.0 << kPitch + 50;
    QTest::newRow("1000 Hz below 750 Hz: above instead") << -1000 << -20.0 << kPitch + 1000;
}

void BandConditionsTest::interference_soundsAtItsOffsetAndLevel()
{
    QFETCH(int, offset);
    QFETCH(double, levelDb);
    QFETCH(int, heardHz);

    // The signal's time line kept in silence: all that sounds is the second station.
    BandConditions conditions;
    conditions.interference = BandConditions::Interference{offset, 30, levelDb};
    conditions.seed = 3;
    RenderingClock clock;
    clock.renderer().setConditions(conditions);
    clock.Sleep(8000);
    const std::vector<float> heard = clock.render(0);
    const double scale = clock.renderer().bandStage()->mixScale();

    const double expectedPeak = ToneRenderer::kToneLevel * std::pow(10, levelDb / 20) * scale;
    QVERIFY2(std::abs(peak(heard, 0, heard.size()) / expectedPeak - 1) < 0.01,
             qPrintable(QString::number(peak(heard, 0, heard.size()) / expectedPeak)));
    // Its pitch, by the longest tone's zero crossings.
    const std::vector<ToneSpan> tones = findTones(heard);
    QVERIFY(tones.size() > 10);
    const ToneSpan longest = *std::max_element(
        tones.begin(), tones.end(), [](auto &x, auto &y) { return x.length() < y.length(); });
    int crossings = 0;
    const auto from = std::size_t(longest.start);
    const auto to = std::size_t(longest.end);
    for (std::size_t i = from + 1; i < to; ++i)
        crossings += heard[i - 1] < 0 && heard[i] >= 0 ? 1 : 0;
    const double hz = crossings * 48000.0 / double(to - from);
    QVERIFY2(std::abs(hz - heardHz) < 0.02 * heardHz, qPrintable(QString::number(hz)));
}

void BandConditionsTest::seed_repeatsEverySample()
{
    BandConditions conditions = noiseAt(3, 99);
    conditions.fading = BandConditions::Fading{20, 3};
    conditions.interference = BandConditions::Interference{200, 18, -3};
    const std::vector<float> first = keyedFloat("CQ DE K", kPitch, conditions);
    QCOMPARE(keyedFloat("CQ DE K", kPitch, conditions), first);
    conditions.seed = 100;
    QVERIFY(keyedFloat("CQ DE K", kPitch, conditions) != first);
}

void BandConditionsTest::afterThePractice_bandFallsSilent()
{
    BandConditions conditions = noiseAt(-5);
    conditions.interference = BandConditions::Interference{};
    RenderingClock clock;
    clock.renderer().setConditions(conditions);
    FixedControls controls(100, kPitch);
    sendText("TEST", controls, clock);
    const std::vector<float> practice = clock.render(50);
    QVERIFY(peak(practice, practice.size() - 480, practice.size()) > 0.01);
    // Nothing is queued now: the noise and the second station fade out within 20 ms,
    // and then there is silence.
    std::vector<float> after(48000);
    clock.renderer().render(after.data(), after.size());
    QVERIFY(peak(after, 0, std::size_t{10} * 48) > 0.001);
    QCOMPARE(peak(after, std::size_t{20} * 48, after.size()), 0.0);
}

void BandConditionsTest::eachPractice_startsFromTheSeed_data()
{
    QTest::addColumn<quint64>("seed");
    QTest::addColumn<bool>("same");

    QTest::newRow("seed 5: the same band again") << quint64(5) << true;
    QTest::newRow("seed 0: a new band each time") << quint64(0) << false;
}

// Two practices with silence between them: each hears the band from its seed.
void BandConditionsTest::eachPractice_startsFromTheSeed()
{
    QFETCH(quint64, seed);
    QFETCH(bool, same);

    BandConditions conditions = noiseAt(0, seed);
    conditions.fading = BandConditions::Fading{10, 2};
    conditions.interference = BandConditions::Interference{};
    RenderingClock clock;
    clock.renderer().setConditions(conditions);
    FixedControls controls(100, kPitch);
    sendText("CQ K", controls, clock);
    const std::vector<float> first = clock.render(50);
    std::vector<float> between(48000);
    clock.renderer().render(between.data(), between.size());
    sendText("CQ K", controls, clock);
    const std::vector<float> second = clock.render(50);
    QCOMPARE(second.size(), first.size());
    QCOMPARE(second == first, same);
}

void BandConditionsTest::loudestConditions_stayWithinFullScale()
{
    BandConditions conditions = noiseAt(BandConditions::Noise::kMinSnrDb);
    conditions.interference =
        BandConditions::Interference{100, 40, BandConditions::Interference::kMaxLevelDb};
    const std::vector<float> heard =
        keyedFloat("PARIS PARIS PARIS PARIS PARIS", kPitch, conditions);
    std::size_t over = 0;
    for (const float sample : heard)
        over += std::abs(sample) > 1.0f ? 1 : 0;
    QVERIFY2(over * 10000 < heard.size(), qPrintable(QString::number(over)));
    QVERIFY(peak(heard, 0, heard.size()) > 0.5);
}

QTEST_GUILESS_MAIN(BandConditionsTest)
#include "bandconditions_test.moc"
