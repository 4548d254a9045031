// Clips on the tone renderer's time line: a clip sounds after its lead, exactly as
// given, and the keying around it keeps every length; with the band on, a clip heard
// clear silences the band while it sounds, and one heard through it is mixed as the
// tones are.
#include "keying/bandconditions.h"
#include "keying/bandstage.h"
#include "keying/soundclip.h"
#include "keying/tonerenderer.h"

#include <QTest>
#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <optional>
#include <vector>

using keyloft::keying::BandConditions;
using keyloft::keying::SoundClip;
using keyloft::keying::ToneRenderer;

namespace {

constexpr int kClipTestPitch = 750;

std::shared_ptr<const std::vector<float>> clipChirp(int rate)
{
    std::vector<float> samples(static_cast<std::size_t>(rate / 5));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double t = double(i) / rate;
        samples[i] = static_cast<float>(0.4 * std::sin(2 * std::numbers::pi * (300 + 900 * t) * t));
    }
    return std::make_shared<const std::vector<float>>(std::move(samples));
}

// K, then what stands between, then M, in milliseconds as the window's sender keys
// (a gap after each element and character) at some 22 wpm: lengths that are no whole
// number of samples at 44.1 or 22.05 kHz.
enum class Between
{
    Clip,
    Silence, // as long as the clip
    Nothing,
};
struct Keyed
{
    std::vector<float> samples;
    std::int64_t clipAt = 0; // where the clip (or the silence) begins
};
Keyed keyedAroundClip(int rate, const std::optional<BandConditions> &band, const SoundClip &clip,
                      Between between)
{
    ToneRenderer renderer(rate);
    if (band)
        renderer.setConditions(*band);
    for (const int ms : {165, 55, 55})
        renderer.appendTone(kClipTestPitch, ms), renderer.appendSilence(55);
    renderer.appendSilence(125);
    Keyed result;
    result.clipAt = renderer.queuedEnd();
    if (between == Between::Clip)
        renderer.appendClip(clip);
    else if (between == Between::Silence)
        renderer.appendSilenceSamples(clip.length());
    for (const int ms : {165, 165})
        renderer.appendTone(kClipTestPitch, ms), renderer.appendSilence(55);
    renderer.appendSilence(235);
    result.samples.resize(static_cast<std::size_t>(renderer.queuedEnd()));
    renderer.render(result.samples.data(), result.samples.size());
    return result;
}

BandConditions clipTestNoise(double snrDb)
{
    BandConditions band;
    band.noise = BandConditions::Noise{snrDb, 500};
    band.seed = 11;
    return band;
}

} // namespace

class SoundClipTest : public QObject
{
    Q_OBJECT

private slots:
    // Rendered with the clip, the keying is the same sample for sample as without it,
    // moved on by the clip's length from where it stands; between, its lead is silent
    // and its samples are as given. Milliseconds keyed after the clip round as they
    // would have without it: at 44.1 and 22.05 kHz a millisecond is no whole number of
    // samples.
    void clip_soundsAfterItsLead_keyingExact_data()
    {
        QTest::addColumn<int>("rate");
        QTest::newRow("48 kHz") << 48000;
        QTest::newRow("44.1 kHz") << 44100;
        QTest::newRow("22.05 kHz") << 22050;
    }
    void clip_soundsAfterItsLead_keyingExact()
    {
        QFETCH(int, rate);
        const SoundClip clip{clipChirp(rate), rate / 7, false};
        const Keyed with = keyedAroundClip(rate, std::nullopt, clip, Between::Clip);
        const Keyed without = keyedAroundClip(rate, std::nullopt, clip, Between::Nothing);
        std::vector<float> expected(without.samples.begin(), without.samples.begin() + with.clipAt);
        expected.resize(expected.size() + static_cast<std::size_t>(clip.lead));
        expected.insert(expected.end(), clip.samples->begin(), clip.samples->end());
        expected.insert(expected.end(), without.samples.begin() + with.clipAt,
                        without.samples.end());
        QCOMPARE(with.samples.size(), expected.size());
        const auto differs =
            std::mismatch(with.samples.begin(), with.samples.end(), expected.begin());
        if (differs.first != with.samples.end())
            QFAIL(qPrintable(QStringLiteral("sample %1: %2, not %3")
                                 .arg(differs.first - with.samples.begin())
                                 .arg(*differs.first)
                                 .arg(*differs.second)));
    }

    // Heard clear, the band falls silent over an edge before the clip and comes back
    // over one after it; heard through the band, the clip is the tones' own part of the
    // mix, scaled as they are, the noise running on.
    void clip_clearOrThroughTheBand_data()
    {
        QTest::addColumn<bool>("throughBand");
        QTest::newRow("clear") << false;
        QTest::newRow("through the band") << true;
    }
    void clip_clearOrThroughTheBand()
    {
        QFETCH(bool, throughBand);
        constexpr int rate = 48000;
        const BandConditions band = clipTestNoise(0);
        const SoundClip clip{clipChirp(rate), rate / 5, throughBand};
        const Keyed with = keyedAroundClip(rate, band, clip, Between::Clip);
        const Keyed without = keyedAroundClip(rate, band, clip, Between::Silence);
        ToneRenderer reference(rate);
        reference.setConditions(band);
        const double scale = reference.bandStage()->mixScale();
        const auto edge = static_cast<std::size_t>(reference.edgeSamples());
        const auto soundFrom = static_cast<std::size_t>(with.clipAt + clip.lead);
        const std::size_t soundTo = soundFrom + clip.samples->size();
        for (std::size_t i = 0; i < with.samples.size(); ++i) {
            const float sound = i >= soundFrom && i < soundTo ? (*clip.samples)[i - soundFrom] : 0;
            double expected = without.samples[i];
            double within = 0;
            if (throughBand) {
                expected += scale * sound;
                within = 1e-5;
            } else if (i >= soundFrom && i < soundTo) {
                expected = sound;
            } else if (i + edge >= soundFrom && i < soundTo + edge) {
                continue; // the band fading out or back in
            }
            if (std::abs(with.samples[i] - expected) > within)
                QFAIL(qPrintable(QStringLiteral("sample %1: %2, not %3")
                                     .arg(i)
                                     .arg(with.samples[i])
                                     .arg(expected)));
        }
        // The band is there up to the edge before a clip heard clear, and after it.
        QVERIFY(std::abs(without.samples[soundFrom - edge - 1]) > 0 ||
                std::abs(without.samples[soundFrom - edge - 2]) > 0);
    }

    // Passed over without output (an output that takes over late), a clip leaves what
    // follows as it would have been.
    void skippedClip_leavesWhatFollows()
    {
        constexpr int rate = 48000;
        const SoundClip clip{clipChirp(rate), 100, false};
        ToneRenderer whole(rate);
        ToneRenderer skipping(rate);
        for (ToneRenderer *renderer : {&whole, &skipping}) {
            renderer->appendClip(clip);
            renderer->appendTone(kClipTestPitch, 60);
            renderer->appendSilence(60);
        }
        const auto total = static_cast<std::size_t>(whole.queuedEnd());
        std::vector<float> all(total);
        whole.render(all.data(), total);
        const std::int64_t midClip = 100 + rate / 10;
        skipping.skip(midClip);
        std::vector<float> rest(total - static_cast<std::size_t>(midClip));
        skipping.render(rest.data(), rest.size());
        QVERIFY(std::equal(rest.begin(), rest.end(), all.begin() + midClip));
    }
};

QTEST_APPLESS_MAIN(SoundClipTest)
#include "soundclip_test.moc"
