// Resampling the voice to the time line's rate: lengths, pitch and level kept, and
// nothing above the lower rate's half left to fold back.
#include "speech/resampler.h"

#include <QTest>
#include <cmath>
#include <numbers>
#include <vector>

using keyloft::speech::resample;

namespace {

std::vector<float> sine(double hz, int rate, double seconds, double level = 0.5)
{
    std::vector<float> samples(static_cast<std::size_t>(seconds * rate));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] =
            static_cast<float>(level * std::sin(2 * std::numbers::pi * hz * double(i) / rate));
    return samples;
}

// The amplitude of hz in the middle half of samples (away from the edges), by
// correlation with a sine and a cosine.
double amplitudeOf(const std::vector<float> &samples, double hz, int rate)
{
    const std::size_t from = samples.size() / 4;
    const std::size_t to = samples.size() * 3 / 4;
    double re = 0;
    double im = 0;
    for (std::size_t i = from; i < to; ++i) {
        const double phase = 2 * std::numbers::pi * hz * double(i) / rate;
        re += samples[i] * std::cos(phase);
        im += samples[i] * std::sin(phase);
    }
    return 2 * std::hypot(re, im) / double(to - from);
}

} // namespace

class ResamplerTest : public QObject
{
    Q_OBJECT

private slots:
    void sine_keepsPitchLevelAndLength_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<double>("hz");
        QTest::newRow("16 kHz to 48 kHz") << 16000 << 48000 << 1000.0;
        QTest::newRow("16 kHz to 44.1 kHz") << 16000 << 44100 << 3000.0;
        QTest::newRow("16 kHz to 8 kHz") << 16000 << 8000 << 700.0;
        QTest::newRow("16 kHz to 192 kHz") << 16000 << 192000 << 440.0;
        // No common measure: each output's filter is worked out on its own.
        QTest::newRow("16 kHz to 44.101 kHz") << 16000 << 44101 << 1200.0;
    }
    void sine_keepsPitchLevelAndLength()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(double, hz);
        const std::vector<float> in = sine(hz, from, 0.5);
        const std::vector<float> out = resample(in, from, to);
        QCOMPARE(std::int64_t(out.size()), std::int64_t(in.size()) * to / from);
        QVERIFY2(std::abs(amplitudeOf(out, hz, to) - 0.5) < 0.005,
                 qPrintable(QString::number(amplitudeOf(out, hz, to))));
    }

    // Down to 8 kHz, a 6 kHz sine would fold back to 2 kHz: it is filtered out.
    void downsampling_removesWhatTheLowerRateCannotHold()
    {
        const std::vector<float> out = resample(sine(6000, 16000, 0.5), 16000, 8000);
        QVERIFY(amplitudeOf(out, 2000, 8000) < 0.001);
        double peak = 0;
        for (std::size_t i = out.size() / 4; i < out.size() * 3 / 4; ++i)
            peak = std::max(peak, std::abs(double(out[i])));
        QVERIFY2(peak < 0.005, qPrintable(QString::number(peak)));
    }

    void sameRateOrNothing_givenBack()
    {
        const std::vector<float> in = sine(500, 16000, 0.01);
        QCOMPARE(resample(in, 16000, 16000), in);
        QVERIFY(resample({}, 16000, 48000).empty());
    }
};

QTEST_APPLESS_MAIN(ResamplerTest)
#include "resampler_test.moc"
