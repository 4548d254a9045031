// flite's voice through the renderer: words as samples at the time line's rate, the
// same to the sample every time, and a missing voice told in words.
#include "speech/flitevoice.h"
#include "speech/speechrenderer.h"

#include <QTest>
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using keyloft::speech::FliteVoice;
using keyloft::speech::SpeechRenderer;

namespace {

std::unique_ptr<SpeechRenderer> fliteRenderer()
{
    return std::make_unique<SpeechRenderer>(std::make_unique<FliteVoice>());
}

double peakOf(const std::vector<float> &samples)
{
    double peak = 0;
    for (const float sample : samples)
        peak = std::max(peak, std::abs(double(sample)));
    return peak;
}

// The loudness of the samples over windows of 20 ms: the share of windows above
// a tenth of the peak's level.
double soundingShare(const std::vector<float> &samples, int rate)
{
    const auto window = static_cast<std::size_t>(rate / 50);
    const double peak = peakOf(samples);
    std::size_t loud = 0;
    std::size_t windows = 0;
    for (std::size_t from = 0; from + window <= samples.size(); from += window, ++windows) {
        double energy = 0;
        for (std::size_t i = from; i < from + window; ++i)
            energy += double(samples[i]) * samples[i];
        if (std::sqrt(energy / double(window)) > 0.1 * peak)
            ++loud;
    }
    return windows == 0 ? 0.0 : double(loud) / double(windows);
}

} // namespace

class SpeechRendererTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // flite's voice comes with the build's packages (scripts/install-deps.sh).
        SpeechRenderer renderer(std::make_unique<FliteVoice>());
        QVERIFY2(renderer.isAvailable(), renderer.problem().c_str());
    }

    // Spoken from its first sound to its last, at the tones' peak, and about as long as
    // a speaker takes.
    void word_soundsForAPlausibleTime_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("rate");
        QTest::addColumn<double>("shortest");
        QTest::addColumn<double>("longest");
        QTest::newRow("a group spelled, 48 kHz") << "K M K M K" << 48000 << 1.0 << 3.0;
        QTest::newRow("a word, 44.1 kHz") << "house" << 44100 << 0.25 << 1.0;
        QTest::newRow("a letter, 8 kHz") << "Q" << 8000 << 0.15 << 0.8;
        QTest::newRow("a verdict, 22.05 kHz")
            << "ninety two point five percent" << 22050 << 1.2 << 3.5;
    }
    void word_soundsForAPlausibleTime()
    {
        QFETCH(QString, text);
        QFETCH(int, rate);
        QFETCH(double, shortest);
        QFETCH(double, longest);
        const auto renderer = fliteRenderer();
        const auto clip = renderer->render(text.toStdString(), rate);
        const double seconds = double(clip->size()) / rate;
        QVERIFY2(seconds >= shortest && seconds <= longest, qPrintable(QString::number(seconds)));
        QVERIFY2(std::abs(peakOf(*clip) - SpeechRenderer::kLevel) < 0.05,
                 qPrintable(QString::number(peakOf(*clip))));
        // Silence before and after is cut: most of it is voice.
        QVERIFY2(soundingShare(*clip, rate) > 0.5,
                 qPrintable(QString::number(soundingShare(*clip, rate))));
        // It begins and ends at silence, not with a click.
        QVERIFY(std::abs(clip->front()) < 0.01 && std::abs(clip->back()) < 0.01);
    }

    // Two renderers, so that neither answers from what it keeps: flite's own noise is
    // drawn afresh for each text, from the same start.
    void sameText_sameSamples()
    {
        const auto first = fliteRenderer();
        const auto second = fliteRenderer();
        const auto before = first->render("K M K M K", 48000);
        second->render("house", 48000);
        QCOMPARE(*second->render("K M K M K", 48000), *before);
        // Kept: the same clip again.
        QCOMPARE(first->render("K M K M K", 48000).get(), before.get());
    }

    // Rendered ahead or asked for at once from several threads, each text is the same.
    void prefetchedOrFromManyThreads_sameSamples()
    {
        const auto reference = fliteRenderer();
        const std::vector<std::string> texts{"K M", "right", "wrong", "R S U"};
        std::vector<std::vector<float>> expected;
        expected.reserve(texts.size());
        for (const std::string &text : texts)
            expected.push_back(*reference->render(text, 48000));

        const auto renderer = fliteRenderer();
        renderer->prefetch(texts.front(), 48000);
        std::vector<std::vector<float>> heard(texts.size());
        std::vector<std::thread> threads;
        threads.reserve(texts.size());
        for (std::size_t i = 0; i < texts.size(); ++i)
            threads.emplace_back([&, i] { heard[i] = *renderer->render(texts[i], 48000); });
        for (std::thread &thread : threads)
            thread.join();
        QCOMPARE(heard, expected);
    }

    void emptyText_isSilence()
    {
        const auto renderer = fliteRenderer();
        QVERIFY(renderer->render("", 48000)->empty());
    }

    // Without the voice's library: a message that names it and the package to install,
    // and silence where it would speak.
    void missingVoice_saysWhatToInstall_data()
    {
        QTest::addColumn<QString>("library");
        QTest::addColumn<QString>("makeVoice");
        QTest::addColumn<QString>("named");
        QTest::newRow("no library")
            << "libflite_cmu_us_none.so.1" << FliteVoice::kRegister << "libflite_cmu_us_none.so.1";
        QTest::newRow("a library without the voice")
            << "libflite.so.1" << FliteVoice::kRegister << FliteVoice::kRegister;
    }
    void missingVoice_saysWhatToInstall()
    {
        QFETCH(QString, library);
        QFETCH(QString, makeVoice);
        QFETCH(QString, named);
        SpeechRenderer renderer(
            std::make_unique<FliteVoice>(library.toStdString(), makeVoice.toStdString()));
        QVERIFY(!renderer.isAvailable());
        const QString problem = QString::fromStdString(renderer.problem());
        QVERIFY2(problem.contains(named) && problem.contains(QLatin1String(FliteVoice::kPackage)),
                 qPrintable(problem));
        QVERIFY(renderer.render("K M", 48000)->empty());
        renderer.prefetch("K M", 48000);
    }
};

QTEST_APPLESS_MAIN(SpeechRendererTest)
#include "speechrenderer_test.moc"
