// Several stations on one time line: each sounds as a ToneRenderer of its own would,
// the mix is their sum, rounded once, and the band carries only the stations on the air.
#include "keying/bandconditions.h"
#include "keying/standardsender.h"
#include "keying/stationmix.h"
#include "keying/tonerenderer.h"

#include <QTest>
#include <algorithm>
#include <cmath>
#include <cstdlib>

using keyloft::keying::BandConditions;
using keyloft::keying::KeyedSegment;
using keyloft::keying::SegmentRecorder;
using keyloft::keying::StandardSender;
using keyloft::keying::StandardTiming;
using keyloft::keying::StationMix;
using keyloft::keying::ToneRenderer;

namespace {

// Checks the mixing of several stations by computing the same sound along two routes. Text is
// keyed into tone and silence segments, which go either through one plain renderer per station,
// summed here in double, or into a StationMix that renders them together. The tests then compare
// the two sample by sample, or compare mixes that differ only in their band settings. Positions
// and lengths are sample counts at this one rate, so the routes share a time line. A mix gets its
// placements first and is then rendered once from sample 0.
constexpr int kMixRate = 48000;

// One transmission on the time line, with its start counted in samples. Those of one station must
// be listed in order of start and must not overlap, because the reference rendering queues them
// one after another; different stations may overlap freely.
struct Placement
{
    int station = 0;
    std::int64_t start = 0;
    int pitchHz = 750;
    double gain = 1;
    QString text;
    int wpm = 25;
};
using Placements = QList<Placement>;

std::vector<KeyedSegment> keyedText(const QString &text, int wpm)
{
    SegmentRecorder recorder(kMixRate);
    StandardSender sender(StandardTiming(wpm), recorder);
    // The view borrows the QString's own buffer and counts UTF-16 units, so it needs no terminator
    // but holds only while the text lives unchanged.
    sender.sendText(std::u16string_view(reinterpret_cast<const char16_t *>(text.utf16()),
                                        static_cast<std::size_t>(text.size())));
    return recorder.take();
}

// Takes the latest end over all placements, since the last one listed need not be the last to
// finish, and adds a tenth of a second (4800 samples) so that the final edges fall inside the
// buffer. An empty list gives just those 4800 samples.
std::int64_t endOf(const Placements &placements)
{
    std::int64_t end = 0;
    for (const Placement &p : placements)
        end = std::max(end, p.start + keyloft::keying::lengthOf(keyedText(p.text, p.wpm)));
    return end + kMixRate / 10;
}

// One station alone, through a plain ToneRenderer, each sample at the gain of the
// transmission it belongs to.
std::vector<double> alone(const Placements &placements, int station, std::int64_t length)
{
    ToneRenderer renderer(kMixRate);
    std::vector<std::pair<std::int64_t, double>> gains;
    for (const Placement &p : placements) {
        if (p.station != station)
            continue;
        // Pads from the end of what is queued up to the start: a first transmission at 1000 gets
        // 1000 samples of silence. A start before the queue's end would make this count negative.
        renderer.appendSilenceSamples(p.start - renderer.queuedEnd());
        gains.emplace_back(p.start, p.gain);
        for (const KeyedSegment &segment : keyedText(p.text, p.wpm)) {
            if (segment.tone)
                renderer.appendToneSamples(p.pitchHz, segment.length);
            else
                renderer.appendSilenceSamples(segment.length);
        }
    }
    std::vector<float> samples(static_cast<std::size_t>(length));
    renderer.render(samples.data(), samples.size());
    std::vector<double> out(samples.size(), 0.0);
    std::size_t next = 0;
    double gain = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // The renderer runs at one level, and the gain is applied afterwards. It switches exactly
        // on the start sample: with starts at 0 (gain 1.0) and 200000 (gain 0.2), sample 199999
        // still has 1.0 and sample 200000 has 0.2. Before the first start it is 0.
        while (next < gains.size() && gains[next].first <= static_cast<std::int64_t>(i))
            gain = gains[next++].second;
        out[i] = gain * samples[i];
    }
    return out;
}

std::vector<std::int16_t> mixed(StationMix &mix, const Placements &placements, std::int64_t length)
{
    for (const Placement &p : placements) {
        const auto segments = keyedText(p.text, p.wpm);
        mix.place(p.station, p.start, p.pitchHz, p.gain, segments);
    }
    std::vector<std::int16_t> out(static_cast<std::size_t>(length));
    mix.render(out.data(), out.size());
    return out;
}

// Float output spares the comparison the 16-bit rounding, whose step of about 3e-5 is already
// larger than the 1e-5 allowed where this is used.
std::vector<float> mixedFloat(StationMix &mix, const Placements &placements, std::int64_t length)
{
    for (const Placement &p : placements)
        mix.place(p.station, p.start, p.pitchHz, p.gain, keyedText(p.text, p.wpm));
    std::vector<float> out(static_cast<std::size_t>(length));
    mix.render(out.data(), out.size());
    return out;
}

} // namespace

// Needed for the placements to travel through a test data column, and placed outside the unnamed
// namespace because the macro specialises a Qt template.
Q_DECLARE_METATYPE(Placements)

class StationMixTest : public QObject
{
    Q_OBJECT

private slots:
    void mix_isTheSumOfEachStationAlone_data()
    {
        QTest::addColumn<int>("stations");
        QTest::addColumn<Placements>("placements");
        QTest::newRow("one station") << 1 << Placements{{0, 1000, 750, 1.0, "CQ TEST"}};
        // Two tones of one pitch on two stations are two voices, not one carried on.
        QTest::newRow("one pitch, two stations")
            << 2 << Placements{{0, 0, 700, 1.0, "TEST"}, {1, 2400, 700, 1.0, "TEST"}};
        // A station's second transmission takes its own gain from its first sample.
        QTest::newRow("one station, two levels")
            << 1 << Placements{{0, 0, 650, 1.0, "K1ABC", 30}, {0, 200000, 650, 0.2, "K1ABC", 30}};
        // Starts are deliberately out of order across stations, while station 1 still has its own
        // two in order, 137 before 200000.
        QTest::newRow("eight stations over each other")
            << 8 << Placements{{0, 0, 500, 0.9, "DL1ABC", 22},    {1, 137, 560, 0.5, "K1XYZ", 35},
                               {2, 4001, 620, 1.0, "JA1AA", 18},  {3, 9999, 680, 0.3, "VK2ZZ", 28},
                               {4, 12, 740, 0.7, "G4AB", 26},     {5, 20000, 800, 0.1, "F5QQ", 40},
                               {6, 777, 860, 1.0, "EA8X", 15},    {7, 3333, 920, 0.6, "PY2AAA", 31},
                               {1, 200000, 560, 0.8, "K1XYZ", 35}};
    }

    void mix_isTheSumOfEachStationAlone()
    {
        QFETCH(int, stations);
        QFETCH(Placements, placements);
        StationMix mix(kMixRate,
                       std::vector<StationMix::Station>(static_cast<std::size_t>(stations)));
        const std::int64_t length = endOf(placements);
        const std::vector<std::int16_t> out = mixed(mix, placements, length);

        std::vector<double> sum(static_cast<std::size_t>(length), 0.0);
        for (int station = 0; station < stations; ++station) {
            const std::vector<double> one = alone(placements, station, length);
            for (std::size_t i = 0; i < sum.size(); ++i)
                sum[i] += one[i];
        }
        int worst = 0;
        std::int64_t worstAt = 0;
        for (std::size_t i = 0; i < sum.size(); ++i) {
            // Scaling, limiting and rounding come after the full sum. Rounding each station first
            // could add up to half a step of error per station, up to four steps with eight.
            const long expected =
                std::lround(std::clamp(sum[i] * mix.mixScale(), -1.0, 1.0) * 32767);
            const int off = static_cast<int>(std::labs(expected - out[i]));
            if (off > worst) {
                worst = off;
                worstAt = static_cast<std::int64_t>(i);
            }
        }
        // One step is allowed because tiny arithmetic differences can fall on either side of a
        // rounding boundary: 100.4999 gives 100, 100.5001 gives 101.
        QVERIFY2(worst <= 1,
                 qPrintable(QStringLiteral("off by %1 at sample %2").arg(worst).arg(worstAt)));
        // Two silent results would agree perfectly, so the mix must also be audibly loud.
        QVERIFY(*std::max_element(out.begin(), out.end()) > 1000);
    }

    // All stations keyed down at once, in phase, at their highest gain: the peaks add up
    // to the headroom and no further.
    void loudestMix_reachesTheHeadroomAndNoFurther_data()
    {
        QTest::addColumn<int>("stations");
        QTest::newRow("one") << 1;
        QTest::newRow("two") << 2;
        QTest::newRow("eight") << 8;
    }

    void loudestMix_reachesTheHeadroomAndNoFurther()
    {
        QFETCH(int, stations);
        StationMix mix(kMixRate,
                       std::vector<StationMix::Station>(static_cast<std::size_t>(stations)));
        Placements placements;
        // Same start, pitch and text keep the tones in phase, so their crests coincide. At 600 Hz
        // a cycle is 80 samples, so some sample lies within 2.25 degrees of a crest and misses
        // less than 0.1 percent of it.
        for (int station = 0; station < stations; ++station)
            placements << Placement{station, 0, 600, 1.0, "T", 5};
        const std::vector<std::int16_t> out = mixed(mix, placements, endOf(placements));
        const int peak = *std::max_element(out.begin(), out.end());
        // One tone alone keeps its level, as ToneRenderer's.
        const double expected =
            std::min(stations * static_cast<double>(ToneRenderer::kToneLevel), 0.98) * 32767;
        QVERIFY2(std::abs(peak - expected) < 0.002 * 32767,
                 qPrintable(QStringLiteral("peak %1, expected %2").arg(peak).arg(expected)));
    }

    void band_carriesTheStationsOnTheAirOnly_data()
    {
        QTest::addColumn<bool>("onAir");
        QTest::addColumn<bool>("changed");
        QTest::newRow("on the air: faded") << true << true;
        QTest::newRow("local sidetone: as without the band") << false << false;
    }

    void band_carriesTheStationsOnTheAirOnly()
    {
        QFETCH(bool, onAir);
        QFETCH(bool, changed);
        // Fading alone leaves the scale as it is, so a station it does not carry keeps
        // every sample.
        BandConditions fading;
        fading.fading = BandConditions::Fading{30, 1};
        const Placements placements{{0, 0, 750, 0.5, "CQ TEST", 20}};
        const std::int64_t length = endOf(placements);
        StationMix plain(kMixRate, {{0.5, onAir}});
        StationMix faded(kMixRate, {{0.5, onAir}}, fading);
        // Equal scales are checked first, so that a difference in the samples can come only from
        // the fading.
        QCOMPARE(faded.mixScale(), plain.mixScale());
        const auto clean = mixed(plain, placements, length);
        const auto heard = mixed(faded, placements, length);
        QCOMPARE(heard != clean, changed);
    }

    // Noise and a second station only add to the stations: the mix less the band alone
    // is the stations' own sum, scaled.
    void band_addsToTheStationsAndKeepsTheirSamples()
    {
        // Fading stays unset here: it would alter the stations' own samples, and subtracting the
        // band could no longer recover them.
        BandConditions band;
        band.noise = BandConditions::Noise{0, 500};
        band.interference = BandConditions::Interference{300, 25, -6};
        band.seed = 5;
        const Placements placements{{1, 100, 600, 1.0, "K1ABC", 25},
                                    {2, 5000, 900, 0.4, "DL2XYZ", 30},
                                    {0, 9000, 750, 0.5, "TU", 25}};
        const std::vector<StationMix::Station> stations{{0.5, false}, {1, true}, {1, true}};
        const std::int64_t length = endOf(placements);
        StationMix withStations(kMixRate, stations, band);
        // Same stations, settings and seed as the full mix, so that its noise and interference can
        // be subtracted sample for sample.
        StationMix bandAlone(kMixRate, stations, band);
        StationMix clean(kMixRate, stations);
        const auto heard = mixedFloat(withStations, placements, length);
        const auto noise = mixedFloat(bandAlone, {}, length);
        const auto keyed = mixedFloat(clean, placements, length);
        const double rescale = withStations.mixScale() / clean.mixScale();
        // The band must lower the scale for this test to exercise the correction; with equal
        // scales the factor would be 1 and prove nothing.
        QVERIFY(rescale < 1);
        double worst = 0;
        for (std::size_t i = 0; i < heard.size(); ++i)
            worst = std::max(worst, std::abs(heard[i] - noise[i] - keyed[i] * rescale));
        QVERIFY2(worst < 1e-5, qPrintable(QString::number(worst)));
    }
};

QTEST_MAIN(StationMixTest)
#include "stationmix_test.moc"
