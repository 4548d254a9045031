// Export Sound with head copy: the file is the plain export's, sample for sample, with
// each word's spoken form put in a pause after the word's last tone; the Morse moves
// on by the pauses and nothing else, and the voice sounds nowhere but in them.
#include "export/soundexport.h"
#include "exportreadback.h"
#include "keying/codetable.h"
#include "keying/morsesender.h"
#include "keying/standardsender.h"
#include "keying/virtualclock.h"
#include "keyingtimeline.h"
#include "practice/headcopy.h"
#include "practice/textrun.h"
#include "speech/flitevoice.h"
#include "speech/speechrenderer.h"

#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <memory>

using namespace keyloft;
using namespace keyloft::exporting;
using namespace keyloft::exporting::test;

namespace {

// Where a word of the text was spoken, on the plain export's time line.
struct SpokenWord
{
    QString word;
    std::int64_t lastToneEnd = 0;
    // The silence the sender had kept after that tone when the word's break came.
    std::int64_t kept = 0;
};

// The words that sound, each with the end of its last tone, as the plain export keys
// them: in standard timing, or by the window's sender (whose time line is in whole
// milliseconds, here at 48 kHz).
std::vector<SpokenWord> wordsOf(const QString &text, const ExportOptions &options)
{
    std::vector<SpokenWord> words;
    QString word;
    bool sounded = false;
    keying::VirtualClock clock;
    clock.setSampleRate(options.sampleRate);
    const auto wordEnds = [&](std::int64_t lastToneEnd, std::int64_t kept) {
        if (sounded)
            words.push_back({word, lastToneEnd, kept});
        word.clear();
        sounded = false;
    };
    if (options.standard) {
        keying::StandardSender sender(
            {double(options.standard->characterWpm), double(options.standard->effectiveWpm)},
            clock);
        for (const QChar ch : text) {
            if (ch.isSpace())
                wordEnds(sender.lastToneEnd(), 0);
            else
                word += ch;
            sounded = sender.send(ch.unicode()) || sounded;
        }
        wordEnds(sender.lastToneEnd(), 0);
        return words;
    }
    audio::test::FixedControls controls(options.speedPosition, options.pitchHz,
                                        options.spacingFactor);
    keying::MorseSender sender(controls, clock, clock);
    sender.setGapsEnabled(true);
    std::int64_t toneEndMs = 0;
    clock.onEvent = [&](const keying::KeyingEvent &event) {
        if (event.kind == keying::KeyingEvent::Kind::Tone)
            toneEndMs = event.startMs + event.durationMs;
    };
    const auto samples = [&](std::int64_t ms) { return ms * options.sampleRate / 1000; };
    for (const QChar ch : text) {
        if (ch.isSpace()) {
            wordEnds(samples(toneEndMs), samples(clock.nowMs() - toneEndMs));
        } else {
            word += ch;
            sounded = sounded || keying::lookupMorse(practice::textRunCode(ch)).kind ==
                                     keying::MorseCode::Kind::Elements;
        }
        practice::sendTextCharacter(sender, ch);
    }
    wordEnds(samples(toneEndMs), samples(clock.nowMs() - toneEndMs));
    return words;
}

std::vector<std::int16_t> asSamples(const std::vector<float> &clip)
{
    std::vector<std::int16_t> samples;
    samples.reserve(clip.size());
    for (const float value : clip)
        samples.push_back(
            static_cast<std::int16_t>(std::lround(std::clamp(value, -1.0f, 1.0f) * 32767.0f)));
    return samples;
}

} // namespace

class HeadCopyExportTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_voice = std::make_shared<speech::SpeechRenderer>(std::make_unique<speech::FliteVoice>());
        QVERIFY2(m_voice->isAvailable(), m_voice->problem().c_str());
        QVERIFY(m_dir.isValid());
    }

    // The file built from the plain export: up to the word's last tone (and the fall
    // that rings on from it) as it was; silence to the delay (or the break, when the
    // sender's own gaps last longer); the spoken form; then the plain export on from
    // where it was left, less the fall, which has rung already.
    void speakingFile_isThePlainFileWithTheWordsInPauses_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("wpm"); // 0: the window's sender at speed 100
        QTest::addColumn<int>("effectiveWpm");
        QTest::addColumn<int>("spacing");
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("delayMs");
        QTest::addColumn<bool>("words");
        QTest::newRow("a lesson's groups, 20/10 wpm")
            << "KMKMK MMKKM KKMMK " << 20 << 10 << 1 << 48000 << 500 << false;
        QTest::newRow("words said whole, no break at the end, 44.1 kHz")
            << "the HOUSE k1abc/p" << 25 << 15 << 1 << 44100 << 300 << true;
        QTest::newRow("a character without code, a joined sign, 22.05 kHz")
            << "R#S !AR  ~ E" << 18 << 18 << 1 << 22050 << 1200 << false;
        QTest::newRow("the Text run's timing")
            << "CQ DE K1ABC" << 0 << 0 << 1 << 48000 << 800 << false;
        QTest::newRow("the Text run's timing, gaps longer than the delay")
            << "TEST  K" << 0 << 0 << 4 << 48000 << 100 << true;
    }
    void speakingFile_isThePlainFileWithTheWordsInPauses()
    {
        QFETCH(QString, text);
        QFETCH(int, wpm);
        QFETCH(int, effectiveWpm);
        QFETCH(int, spacing);
        QFETCH(int, rate);
        QFETCH(int, delayMs);
        QFETCH(bool, words);

        ExportOptions options;
        options.sampleRate = rate;
        options.spacingFactor = spacing;
        if (wpm > 0)
            options.standard = ExportOptions::Standard{wpm, effectiveWpm};
        const QString plainPath = m_dir.filePath(QStringLiteral("plain.wav"));
        QVERIFY(exportSound(text, plainPath, options).ok());
        practice::HeadCopy headCopy;
        headCopy.delayMs = delayMs;
        headCopy.style = words ? practice::SpokenStyle::Words : practice::SpokenStyle::Spelled;
        options.headCopy = headCopy;
        options.voice = m_voice;
        const QString speakingPath = m_dir.filePath(QStringLiteral("speaking.wav"));
        const ExportResult spoken = exportSound(text, speakingPath, options);
        QVERIFY2(spoken.ok(), qPrintable(spoken.error));
        const auto plain = readSoundFile(plainPath);
        const auto speaking = readSoundFile(speakingPath);
        QVERIFY(plain && speaking);

        const std::int64_t edge = std::lround(keying::ToneRenderer::kDefaultEdgeMs * rate / 1000);
        const std::int64_t delay = std::int64_t{delayMs} * rate / 1000;
        std::vector<std::int16_t> expected;
        const auto &from = plain->samples;
        std::int64_t taken = 0;
        const auto take = [&](std::int64_t to) {
            expected.insert(expected.end(), from.begin() + taken, from.begin() + to);
            taken = to;
        };
        const std::vector<SpokenWord> spokenWords = wordsOf(text, options);
        QVERIFY(!spokenWords.empty());
        for (const SpokenWord &word : spokenWords) {
            const std::int64_t fall = std::max<std::int64_t>(0, edge - word.kept);
            const std::int64_t lead = std::max<std::int64_t>(delay - word.kept, 0);
            take(word.lastToneEnd + word.kept + fall);
            const auto clip =
                asSamples(*m_voice->render(practice::spokenForm(word.word, headCopy.style), rate));
            QVERIFY2(!clip.empty(), qPrintable(word.word));
            expected.resize(expected.size() + static_cast<std::size_t>(lead - fall));
            expected.insert(expected.end(), clip.begin(), clip.end());
            expected.resize(expected.size() + static_cast<std::size_t>(fall));
        }
        take(static_cast<std::int64_t>(from.size()));

        QCOMPARE(speaking->samples.size(), expected.size());
        const auto [at, _] =
            std::mismatch(speaking->samples.begin(), speaking->samples.end(), expected.begin());
        if (at != speaking->samples.end())
            QFAIL(qPrintable(QStringLiteral("sample %1 of %2: %3, not %4")
                                 .arg(at - speaking->samples.begin())
                                 .arg(expected.size())
                                 .arg(*at)
                                 .arg(expected[std::size_t(at - speaking->samples.begin())])));
        QCOMPARE(spoken.samples, std::int64_t(expected.size()));
    }

    // With the band's noise, the voice is heard clear unless asked otherwise: where it
    // speaks the file holds the spoken form alone.
    void noisyBand_voiceClearUnlessThroughIt()
    {
        ExportOptions options;
        options.standard = ExportOptions::Standard{20, 20};
        options.conditions.noise = keying::BandConditions::Noise{0, 500};
        options.conditions.seed = 3;
        practice::HeadCopy headCopy;
        options.headCopy = headCopy;
        options.voice = m_voice;
        const QString text = QStringLiteral("K ");
        const QString path = m_dir.filePath(QStringLiteral("noisy.wav"));
        QVERIFY(exportSound(text, path, options).ok());
        const auto clear = readSoundFile(path);
        options.headCopy->throughBand = true;
        QVERIFY(exportSound(text, path, options).ok());
        const auto through = readSoundFile(path);
        QVERIFY(clear && through);

        const std::vector<SpokenWord> words = wordsOf(text, options);
        QCOMPARE(words.size(), std::size_t(1));
        const auto clip = asSamples(*m_voice->render("K", 48000));
        const auto at = words.front().lastToneEnd + 48000 * headCopy.delayMs / 1000;
        QVERIFY(std::equal(clip.begin(), clip.end(), clear->samples.begin() + at));
        QVERIFY(!std::equal(clip.begin(), clip.end(), through->samples.begin() + at));
    }

private:
    QTemporaryDir m_dir;
    std::shared_ptr<speech::SpeechRenderer> m_voice;
};

QTEST_MAIN(HeadCopyExportTest)
#include "headcopyexport_test.moc"
