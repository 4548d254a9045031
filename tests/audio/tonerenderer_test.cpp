#include "keying/tonerenderer.h"
#include "keyingtimeline.h"
#include "renderingclock.h"
#include "spectrum.h"
#include "toneedges.h"

#include <QTest>
#include <algorithm>
#include <cmath>
#include <numbers>

using keyloft::keying::ToneRenderer;
using namespace keyloft::audio::test;

namespace {

std::vector<float> renderAll(ToneRenderer &renderer, int tailMs = 50)
{
    renderer.appendSilence(tailMs);
    std::vector<float> samples(
        static_cast<std::size_t>(renderer.queuedEnd() - renderer.position()));
    renderer.render(samples.data(), samples.size());
    return samples;
}

// Rising zero crossings per second over a stretch of steady sound.
double measuredFrequency(const std::vector<float> &samples, std::size_t from, int sampleRate)
{
    double first = -1;
    double last = -1;
    int crossings = 0;
    for (std::size_t i = from + 1; i < samples.size(); ++i) {
        if (samples[i - 1] < 0 && samples[i] >= 0) {
            const double at =
                static_cast<double>(i - 1) + samples[i - 1] / (samples[i - 1] - samples[i]);
            if (first < 0)
                first = at;
            else
                ++crossings;
            last = at;
        }
    }
    return crossings > 0 ? crossings * sampleRate / (last - first) : 0.0;
}

} // namespace

class ToneRendererTest : public QObject
{
    Q_OBJECT

private slots:
    void sentText_everyToneAndGapExactToTheSample_data();
    void sentText_everyToneAndGapExactToTheSample();
    void shortTone_keepsItsLengthAtHalfAmplitude_data();
    void shortTone_keepsItsLengthAtHalfAmplitude();
    void keying_hasNoClicks_data();
    void keying_hasNoClicks();
    void junction_hasNoStep_data();
    void junction_hasNoStep();
    void unsoundablePitch_keepsItsTimeInSilence_data();
    void unsoundablePitch_keepsItsTimeInSilence();
    void segmentLengths_doNotDriftFromTheirMilliseconds_data();
    void segmentLengths_doNotDriftFromTheirMilliseconds();
    void queueRanDry_nextSegmentStartsAtTheNextSample();
    void sampleLengths_soundToTheSampleAndMillisecondsCountOnFromThem();
    void squareWave_soundsAtTheSpeakerFrequency_data();
    void squareWave_soundsAtTheSpeakerFrequency();
    void squareWave_offOrUnsoundable_fallsSilent();
    void squareWaveChange_takesEffectAtItsSample();
};

void ToneRendererTest::sentText_everyToneAndGapExactToTheSample_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("speed");
    QTest::addColumn<int>("pitch");
    QTest::addColumn<int>("spacing");
    QTest::addColumn<int>("sampleRate");
    // Milliseconds map to whole samples at 48 kHz; at 44.1 kHz each edge may round
    // by half a sample.
    QTest::addColumn<double>("tolerance");

    QTest::newRow("P at the default speed") << QByteArray("P") << 100 << 750 << 1 << 48000 << 0.5;
    QTest::newRow("PARIS, slowest") << QByteArray("PARIS") << 30 << 750 << 1 << 48000 << 0.5;
    QTest::newRow("CQ 73, fastest, high pitch")
        << QByteArray("CQ 73") << 150 << 2000 << 1 << 48000 << 0.5;
    // Lower pitches give the 5 ms edges too few periods for a half-amplitude point.
    QTest::newRow("low pitch, widest spacing")
        << QByteArray("K M") << 120 << 400 << 10 << 48000 << 0.5;
    QTest::newRow("44.1 kHz, fastest") << QByteArray("TEST 5") << 150 << 600 << 1 << 44100 << 1.2;
}

void ToneRendererTest::sentText_everyToneAndGapExactToTheSample()
{
    QFETCH(QByteArray, text);
    QFETCH(int, speed);
    QFETCH(int, pitch);
    QFETCH(int, spacing);
    QFETCH(int, sampleRate);
    QFETCH(double, tolerance);

    RenderingClock clock(sampleRate);
    FixedControls controls(speed, pitch, spacing);
    sendText(text.toStdString(), controls, clock);
    const std::vector<float> samples = clock.render();

    const TimingMatch match =
        matchTiming(findTones(samples), expectedTones(clock.events()), sampleRate);
    QVERIFY2(
        match.sameCount,
        qPrintable(QStringLiteral("found %1 tones, sent %2").arg(match.found).arg(match.expected)));
    QVERIFY2(match.maxError() < tolerance, match.worst.c_str());
}

void ToneRendererTest::shortTone_keepsItsLengthAtHalfAmplitude_data()
{
    QTest::addColumn<int>("durationMs");
    QTest::addColumn<int>("pitch");

    // Shorter than the 5 ms edges, which then shrink to the tone's own length.
    QTest::newRow("4 ms") << 4 << 2000;
    QTest::newRow("3 ms") << 3 << 3000;
    // Exactly one edge long, and just longer.
    QTest::newRow("5 ms") << 5 << 2000;
    QTest::newRow("7 ms") << 7 << 2000;
}

void ToneRendererTest::shortTone_keepsItsLengthAtHalfAmplitude()
{
    QFETCH(int, durationMs);
    QFETCH(int, pitch);

    ToneRenderer renderer;
    renderer.appendSilence(20);
    renderer.appendTone(pitch, durationMs);
    const std::vector<ToneSpan> tones = findTones(renderAll(renderer));

    QCOMPARE(tones.size(), std::size_t{1});
    QVERIFY2(std::abs(tones[0].length() - durationMs * 48.0) < 0.5,
             qPrintable(QString::number(tones[0].length())));
}

void ToneRendererTest::keying_hasNoClicks_data()
{
    QTest::addColumn<int>("speed");
    QTest::addColumn<double>("edgeMs");
    QTest::addColumn<bool>("clean");

    QTest::newRow("20 wpm") << 115 << ToneRenderer::kDefaultEdgeMs << true;
    QTest::newRow("30 wpm") << 135 << ToneRenderer::kDefaultEdgeMs << true;
    QTest::newRow("fastest") << 150 << ToneRenderer::kDefaultEdgeMs << true;
    // Hard keying clicks: the measure must see it.
    QTest::newRow("hard keyed") << 135 << 0.0 << false;
}

void ToneRendererTest::keying_hasNoClicks()
{
    QFETCH(int, speed);
    QFETCH(double, edgeMs);
    QFETCH(bool, clean);

    ToneRenderer renderer(48000, edgeMs);
    RenderingClock clock;
    FixedControls controls(speed, 750);
    sendText("PARIS CQ TEST 73", controls, clock);
    for (const auto &event : clock.events()) {
        if (event.kind == keyloft::keying::KeyingEvent::Kind::Tone)
            renderer.appendTone(event.freqHz, event.durationMs);
        else
            renderer.appendSilence(event.durationMs);
    }
    const double level = offPitchLevelDb(renderAll(renderer), 48000, 750, 250);

    QVERIFY2((level <= -40.0) == clean, qPrintable(QStringLiteral("%1 dB").arg(level)));
}

void ToneRendererTest::junction_hasNoStep_data()
{
    QTest::addColumn<int>("firstHz");
    QTest::addColumn<int>("secondHz");
    QTest::addColumn<int>("gapMs");

    QTest::newRow("tone, silence, tone") << 750 << 750 << 40;
    QTest::newRow("gap shorter than the fall") << 750 << 750 << 2;
    QTest::newRow("back to back, same pitch") << 750 << 750 << 0;
    QTest::newRow("back to back, new pitch") << 750 << 1210 << 0;
    QTest::newRow("unsoundable pitch in between") << 750 << 30 << 0;
}

void ToneRendererTest::junction_hasNoStep()
{
    QFETCH(int, firstHz);
    QFETCH(int, secondHz);
    QFETCH(int, gapMs);

    ToneRenderer renderer;
    renderer.appendSilence(10);
    renderer.appendTone(firstHz, 33);
    renderer.appendSilence(gapMs);
    renderer.appendTone(secondHz, 41);
    renderer.appendTone(firstHz, 20);
    const std::vector<float> samples = renderAll(renderer);

    // No sample may jump further than a full-level sine at the highest pitch can.
    const int highest = std::max(firstHz, secondHz);
    const double steepest =
        2.0 * ToneRenderer::kToneLevel * std::sin(std::numbers::pi * highest / 48000.0);
    double largestStep = 0;
    for (std::size_t i = 1; i < samples.size(); ++i)
        largestStep = std::max(largestStep, double(std::abs(samples[i] - samples[i - 1])));
    QVERIFY2(
        largestStep <= steepest * 1.1,
        qPrintable(
            QStringLiteral("step %1, a sine moves at most %2").arg(largestStep).arg(steepest)));
}

void ToneRendererTest::unsoundablePitch_keepsItsTimeInSilence_data()
{
    QTest::addColumn<int>("pitch");
    QTest::addColumn<bool>("sounds");

    QTest::newRow("zero") << 0 << false;
    QTest::newRow("negative") << -750 << false;
    QTest::newRow("36 Hz") << 36 << false;
    QTest::newRow("37 Hz") << 37 << true;
    QTest::newRow("just below half the rate") << 23999 << true;
    QTest::newRow("half the rate") << 24000 << false;
    QTest::newRow("far above") << 65535 << false;
}

void ToneRendererTest::unsoundablePitch_keepsItsTimeInSilence()
{
    QFETCH(int, pitch);
    QFETCH(bool, sounds);

    ToneRenderer renderer;
    QCOMPARE(renderer.canSound(pitch), sounds);
    const std::int64_t end = renderer.appendTone(pitch, 100);
    QCOMPARE(end, std::int64_t{4800});
    std::vector<float> samples(static_cast<std::size_t>(end));
    renderer.render(samples.data(), samples.size());
    const bool silent =
        std::all_of(samples.begin(), samples.end(), [](float s) { return s == 0.0f; });
    QCOMPARE(silent, !sounds);

    // The time line goes on from the end of the silent tone.
    QCOMPARE(renderer.appendTone(750, 10), end + 480);
}

void ToneRendererTest::segmentLengths_doNotDriftFromTheirMilliseconds_data()
{
    QTest::addColumn<int>("sampleRate");
    QTest::addColumn<int>("segmentMs");
    QTest::addColumn<int>("segments");

    QTest::newRow("44.1 kHz, 1 ms each") << 44100 << 1 << 1000;
    QTest::newRow("44.1 kHz, fastest dots") << 44100 << 25 << 123;
    QTest::newRow("22.05 kHz, 75 ms each") << 22050 << 75 << 77;
    QTest::newRow("8 kHz, 1 ms each") << 8000 << 1 << 999;
}

void ToneRendererTest::segmentLengths_doNotDriftFromTheirMilliseconds()
{
    QFETCH(int, sampleRate);
    QFETCH(int, segmentMs);
    QFETCH(int, segments);

    ToneRenderer renderer(sampleRate);
    std::int64_t previousEnd = 0;
    for (int i = 1; i <= segments; ++i) {
        const std::int64_t end =
            i % 2 ? renderer.appendTone(750, segmentMs) : renderer.appendSilence(segmentMs);
        // Every boundary lies within half a sample of its exact time.
        const double exact = double(i) * segmentMs * sampleRate / 1000.0;
        QVERIFY2(std::abs(double(end) - exact) <= 0.5,
                 qPrintable(QStringLiteral("segment %1").arg(i)));
        QVERIFY(end >= previousEnd);
        previousEnd = end;
    }
}

void ToneRendererTest::queueRanDry_nextSegmentStartsAtTheNextSample()
{
    ToneRenderer renderer;
    renderer.appendTone(750, 10);
    std::vector<float> samples(1000);
    renderer.render(samples.data(), samples.size());
    QCOMPARE(renderer.position(), std::int64_t{1000});
    QCOMPARE(renderer.queuedEnd(), std::int64_t{1000});

    // Not in the past, where it could never sound, and counted afresh from here.
    QCOMPARE(renderer.appendTone(750, 20), std::int64_t{1000 + 960});
    samples.assign(960 + 240, 0.0f);
    renderer.render(samples.data(), samples.size());
    const std::vector<ToneSpan> tones = findTones(samples);
    QCOMPARE(tones.size(), std::size_t{1});
    QVERIFY(std::abs(tones[0].length() - 960) < 0.5);
}

// Standard timing gives lengths in samples; milliseconds queued after them count from
// their end, and every tone is as long as given at half amplitude.
void ToneRendererTest::sampleLengths_soundToTheSampleAndMillisecondsCountOnFromThem()
{
    ToneRenderer renderer;
    QCOMPARE(renderer.appendToneSamples(750, 4431), std::int64_t{4431});
    QCOMPARE(renderer.appendSilenceSamples(69260), std::int64_t{4431 + 69260});
    QCOMPARE(renderer.appendToneSamples(750, 4430), std::int64_t{4431 + 69260 + 4430});
    QCOMPARE(renderer.appendSilenceSamples(0), std::int64_t{4431 + 69260 + 4430});
    QCOMPARE(renderer.appendSilence(10), std::int64_t{78121 + 480});
    QCOMPARE(renderer.appendTone(750, 10), std::int64_t{78121 + 960});
    const std::vector<ToneSpan> tones = findTones(renderAll(renderer));
    QCOMPARE(tones.size(), std::size_t{3});
    QVERIFY(std::abs(tones[0].length() - 4431) < 0.5);
    QVERIFY(std::abs(tones[1].start - tones[0].end - 69260) < 0.5);
    QVERIFY(std::abs(tones[1].length() - 4430) < 0.5);
    QVERIFY(std::abs(tones[2].start - tones[1].end - 480) < 0.5);
    QVERIFY(std::abs(tones[2].length() - 480) < 0.5);
}

void ToneRendererTest::squareWave_soundsAtTheSpeakerFrequency_data()
{
    QTest::addColumn<int>("divisor");

    QTest::newRow("750 Hz") << 1590;
    QTest::newRow("100 Hz") << 11931;
    QTest::newRow("2000 Hz") << 596;
    QTest::newRow("19 Hz") << 62799;
    QTest::newRow("7 kHz") << 170;
}

void ToneRendererTest::squareWave_soundsAtTheSpeakerFrequency()
{
    QFETCH(int, divisor);
    const double hz = 1193181.0 / divisor;

    ToneRenderer renderer;
    renderer.setSquareWave(hz);
    std::vector<float> samples(48000);
    renderer.render(samples.data(), samples.size());

    QVERIFY2(
        std::abs(measuredFrequency(samples, 480, 48000) - hz) < 0.01 * hz,
        qPrintable(QStringLiteral("measured %1 Hz").arg(measuredFrequency(samples, 480, 48000))));
    // Switched on smoothly: the first sample is far below full level.
    QVERIFY(std::abs(samples.front()) < 0.01f);
    const float peak = *std::max_element(samples.begin(), samples.end());
    QVERIFY(peak > 0.5f * ToneRenderer::kSquareLevel);
}

void ToneRendererTest::squareWave_offOrUnsoundable_fallsSilent()
{
    ToneRenderer renderer;
    renderer.setSquareWave(750.4);
    std::vector<float> samples(4800);
    renderer.render(samples.data(), samples.size());

    // The gate closes: after the fall, nothing.
    renderer.setSquareWave(0);
    renderer.render(samples.data(), samples.size());
    QVERIFY(std::all_of(samples.begin() + renderer.edgeSamples(), samples.end(),
                        [](float s) { return s == 0.0f; }));

    // A divisor of 1 gives 1.19 MHz, far past what 48 kHz can carry.
    renderer.setSquareWave(1193181.0);
    renderer.render(samples.data(), samples.size());
    QVERIFY(std::all_of(samples.begin(), samples.end(), [](float s) { return s == 0.0f; }));
}

void ToneRendererTest::squareWaveChange_takesEffectAtItsSample()
{
    ToneRenderer renderer;
    // On at 100 ms, off at 300 ms, both set long before.
    renderer.setSquareWave(1193181.0 / 1590, 4800);
    renderer.setSquareWave(0, 14400);
    std::vector<float> samples(24000);
    renderer.render(samples.data(), samples.size());

    const auto sounding = [&](std::ptrdiff_t from, std::ptrdiff_t to) {
        return std::any_of(samples.begin() + from, samples.begin() + to,
                           [](float s) { return s != 0.0f; });
    };
    QVERIFY(!sounding(0, 4800));
    QVERIFY(sounding(4800, 4800 + 64));
    QVERIFY(sounding(14400 - 64, 14400));
    QVERIFY(!sounding(14400 + renderer.edgeSamples(), std::ssize(samples)));
}

QTEST_APPLESS_MAIN(ToneRendererTest)
#include "tonerenderer_test.moc"
