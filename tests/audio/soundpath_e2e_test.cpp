// The sound path through a real sound server: what reaches the null sink "keyloft" is
// recorded from its monitor and measured. Runs under scripts/with-pulse.sh, which
// gives it a private PulseAudio server, or the server of the wrapper that the suite
// runs under (PipeWire's, under with-pipewire.sh).
#include "app/mainwindow/mainwindow.h"
#include "app/mainwindow/soundthread.h"
#include "app/textarea/memoadapter.h"
#include "audio/audioengine.h"
#include "audio/soundtonepath.h"
#include "audio/speakeradapter.h"
#include "audio/toneoutput.h"
#include "export/soundexport.h"
#include "keying/bandconditions.h"
#include "keying/emulatedspeaker.h"
#include "keying/porttonepath.h"
#include "keyingtimeline.h"
#include "monitorrecording.h"
#include "spectrum.h"
#include "toneedges.h"
#include "wavfile.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <array>
#include <csignal>
#include <thread>

using namespace keyloft;
using namespace keyloft::audio::test;

namespace {

constexpr int kSampleRate = 48000;

// Waits until what was queued has been heard, and then for the silence after it
// that a listener (or a decoder) needs to know the last character has ended.
void waitUntilHeard(const audio::AudioEngine &engine)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(engine.displayLeadMs() + 1000));
}

} // namespace

class SoundPathE2eTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void sentText_soundsExactCleanAndReadable_data();
    void sentText_soundsExactCleanAndReadable();
    void portPath_soundsTheSpeakersSquareWave();
    void windowTextRun_soundsExactCleanAndReadable_data();
    void windowTextRun_soundsExactCleanAndReadable();
    void windowTextRun_readableThroughNoise_data();
    void windowTextRun_readableThroughNoise();

private:
    void recordWindowTextRun(audio::ToneOutput &tones, int speed, int pitch, const QByteArray &text,
                             const QString &wavPath);
    void verifyRecording(const QString &wavPath, const std::vector<keying::KeyingEvent> &sent,
                         int pitch, const QByteArray &text);

    QTemporaryDir m_dir;
};

void SoundPathE2eTest::initTestCase()
{
    if (qEnvironmentVariableIsEmpty("PULSE_SERVER"))
        QSKIP("needs the private server that scripts/with-pulse.sh provides");
    const QStringList missing = missingTools();
    if (!missing.isEmpty())
        QFAIL(qPrintable(missing.join(u' ') + " missing (scripts/install-deps.sh test)"));
    QVERIFY(m_dir.isValid());
}

void SoundPathE2eTest::sentText_soundsExactCleanAndReadable_data()
{
    QTest::addColumn<int>("speed");
    // 1200 / wpm ms per dot; speed 115 gives a 60 ms dot, 135 a 40 ms one.
    QTest::newRow("20 wpm") << 115;
    QTest::newRow("30 wpm") << 135;
}

void SoundPathE2eTest::sentText_soundsExactCleanAndReadable()
{
    QFETCH(int, speed);
    const QByteArray text("PARIS CQ TEST 73");
    constexpr int pitch = 750;
    FixedControls controls(speed, pitch);

    keying::VirtualClock timeline;
    sendText(text.toStdString(), controls, timeline);

    audio::AudioEngine engine;
    QVERIFY(engine.start());
    const QString wavPath = m_dir.filePath(QStringLiteral("sent-%1.wav").arg(speed));
    {
        MonitorRecording recording(wavPath);
        QVERIFY(recording.start());
        audio::SoundTonePath path(engine);
        sendText(text.toStdString(), controls, path);
        waitUntilHeard(engine);
        recording.stop();
    }
    QVERIFY2(engine.isSounding(), "the sound path fell back to silence");

    verifyRecording(wavPath, timeline.events(), pitch, text);
}

void SoundPathE2eTest::portPath_soundsTheSpeakersSquareWave()
{
    audio::AudioEngine engine;
    QVERIFY(engine.start());
    keying::EmulatedSpeaker speaker;
    audio::SpeakerAdapter adapter(speaker, engine);
    keying::SystemTicks ticks;
    keying::PortTonePath port(speaker, ticks);

    const QString wavPath = m_dir.filePath(QStringLiteral("port.wav"));
    {
        MonitorRecording recording(wavPath);
        QVERIFY(recording.start());
        // "TE" at the default speed: 225 and 75 ms tones, timed on the tick count.
        FixedControls controls(100, 750);
        sendText("TE", controls, port);
        waitUntilHeard(engine);
        recording.stop();
    }

    const std::optional<WavData> wav = readWav(wavPath.toStdString());
    QVERIFY(wav);
    const std::vector<float> signal = toFloat(wav->samples);
    // Averaged over one period of the square wave (64 samples at 750 Hz).
    const std::vector<ToneSpan> tones = findTones(signal, 64);
    QCOMPARE(tones.size(), std::size_t{2});
    const std::array lengthsMs{tones[0].length() / 48.0, tones[1].length() / 48.0};
    // The port path keeps time by sleeping on the real tick count, so a loaded machine
    // may stretch a tone, never shorten it; its exact timing is tested on virtual ticks.
    // Here each tone must be heard whole: the dash of T at least its 225 ms, the dot of
    // E at least its 75 (less the rising and falling edges the search cuts off).
    qInfo("tones of %.1f and %.1f ms (225 and 75 meant)", lengthsMs[0], lengthsMs[1]);
    QVERIFY2(
        lengthsMs[0] > 215 && lengthsMs[1] > 65,
        qPrintable(QStringLiteral("tones of %1 and %2 ms").arg(lengthsMs[0]).arg(lengthsMs[1])));

    // Its pitch: 1193181 / 1590 Hz, counted by rising zero crossings inside the first tone.
    int crossings = 0;
    double first = -1;
    double last = -1;
    for (auto i = static_cast<std::size_t>(tones[0].start) + 480;
         i < static_cast<std::size_t>(tones[0].end) - 480; ++i) {
        if (signal[i - 1] < 0 && signal[i] >= 0) {
            last = static_cast<double>(i);
            crossings += first < 0 ? 0 : 1;
            if (first < 0)
                first = last;
        }
    }
    const double hz = crossings * 48000.0 / (last - first);
    qInfo("port path: tones of %.2f and %.2f ms at %.2f Hz", lengthsMs[0], lengthsMs[1], hz);
    QVERIFY2(std::abs(hz - 1193181.0 / 1590) < 2, qPrintable(QStringLiteral("%1 Hz").arg(hz)));
}

// The real main window sends text in a Text run through tones, keyed on a thread of its
// own as the program keys it, recorded into wavPath.
void SoundPathE2eTest::recordWindowTextRun(audio::ToneOutput &tones, int speed, int pitch,
                                           const QByteArray &text, const QString &wavPath)
{
    app::MainWindow window(tones.clock());
    const auto keying = app::keyOnThread(window, tones, tones.clock());
    window.values().setSpeedPosition(speed);
    window.values().setPitch(pitch);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.host().memo().setText(QString::fromLatin1(text));
    window.host().memo().setSelStart(0);
    {
        MonitorRecording recording(wavPath);
        QVERIFY(recording.start());
        QTest::mouseClick(window.findChild<QWidget *>(QStringLiteral("btnText")), Qt::LeftButton);
        // The button returns at once; the run ends once its last character is keyed,
        // and that is still to be heard.
        QTRY_VERIFY_WITH_TIMEOUT(!window.session().runs().isRunActive(), 60000);
        waitUntilHeard(tones.engine());
        recording.stop();
    }
    QVERIFY2(tones.isSounding(), "the sound path fell back to silence");
    QCOMPARE(window.host().text(), QString::fromLatin1(text + ' '));
}

// The recording at wavPath holds text as sent on the time line sent, at pitchHz.
void SoundPathE2eTest::verifyRecording(const QString &wavPath,
                                       const std::vector<keying::KeyingEvent> &sent, int pitch,
                                       const QByteArray &text)
{
    const RecordingAnalysis analysis = analyseRecording(wavPath, sent, pitch, m_dir.path());
    QVERIFY2(analysis.error.isEmpty(), qPrintable(analysis.error));
    qInfo("largest tone or gap error %.2f samples; off-pitch energy %.1f dB",
          analysis.timing.maxError(), analysis.offPitchDb);
    // Every tone and gap as the sender timed it, edges taken at half amplitude.
    QVERIFY2(analysis.timing.sameCount, qPrintable(QStringLiteral("found %1 tones, sent %2")
                                                       .arg(analysis.timing.found)
                                                       .arg(analysis.timing.expected)));
    constexpr double tenthOfAMs = kSampleRate / 10000.0;
    QVERIFY2(analysis.timing.maxError() <= tenthOfAMs, analysis.timing.worst.c_str());
    // No clicks: what lies more than 250 Hz from the pitch stays 40 dB down.
    QVERIFY2(analysis.offPitchDb <= -40.0,
             qPrintable(QStringLiteral("%1 dB").arg(analysis.offPitchDb)));
    // And an independent decoder reads it back.
    QCOMPARE(analysis.decoded, text);
}

// The real main window sending a Text run through the program's own tone output.
void SoundPathE2eTest::windowTextRun_soundsExactCleanAndReadable_data()
{
    QTest::addColumn<int>("speed");
    QTest::addColumn<audio::ToneOutput::Start>("start");
    QTest::newRow("20 wpm") << 115 << audio::ToneOutput::Start::Waiting;
    // As the program starts: on the clock until the server takes over.
    QTest::newRow("30 wpm, started in the background")
        << 135 << audio::ToneOutput::Start::InBackground;
}

void SoundPathE2eTest::windowTextRun_soundsExactCleanAndReadable()
{
    QFETCH(int, speed);
    QFETCH(audio::ToneOutput::Start, start);
    const QByteArray text("PARIS CQ TEST 73");
    constexpr int pitch = 750;

    audio::ToneOutput tones(audio::ToneOutput::Path::ToneService, start);
    QTRY_VERIFY(tones.isSounding());
    const QString wavPath = m_dir.filePath(QStringLiteral("window-%1.wav").arg(speed));
    recordWindowTextRun(tones, speed, pitch, text, wavPath);
    if (QTest::currentTestFailed())
        return;

    keying::VirtualClock timeline;
    FixedControls controls(speed, pitch);
    sendText(text.toStdString(), controls, timeline);
    verifyRecording(wavPath, timeline.events(), pitch, text);
}

void SoundPathE2eTest::windowTextRun_readableThroughNoise_data()
{
    QTest::addColumn<std::uint64_t>("seed");
    QTest::newRow("seed 1") << std::uint64_t{1};
    QTest::newRow("seed 2") << std::uint64_t{2};
}

// Noise at +10 dB in a 500 Hz receiver band, as Band Conditions sets it: the window
// sounds exactly what Export Sound writes for the same seed, and an independent
// decoder reads the text from it.
void SoundPathE2eTest::windowTextRun_readableThroughNoise()
{
    QFETCH(std::uint64_t, seed);
    const QByteArray text("PARIS CQ TEST 73");
    constexpr int speed = 115; // 20 wpm
    constexpr int pitch = 750;
    keying::BandConditions conditions;
    conditions.noise = keying::BandConditions::Noise{10, 500};
    conditions.seed = seed;

    audio::ToneOutput tones(audio::ToneOutput::Path::ToneService);
    QVERIFY(tones.isSounding());
    tones.engine().setConditions(conditions);
    const QString wavPath = m_dir.filePath(QStringLiteral("noise-%1.wav").arg(seed));
    recordWindowTextRun(tones, speed, pitch, text, wavPath);
    if (QTest::currentTestFailed())
        return;

    exporting::ExportOptions options;
    options.speedPosition = speed;
    options.pitchHz = pitch;
    options.conditions = conditions;
    const QString exportPath = m_dir.filePath(QStringLiteral("export-%1.wav").arg(seed));
    QCOMPARE(exporting::exportSound(QString::fromLatin1(text), exportPath, options).outcome,
             exporting::ExportResult::Outcome::Written);
    const std::optional<WavData> recorded = readWav(wavPath.toStdString());
    const std::optional<WavData> exported = readWav(exportPath.toStdString());
    QVERIFY(recorded && exported);
    // The band opens with the first tone: what comes before is silence in the export.
    // In the recording it is found where the export's first 10 ms match: the monitor
    // may hand on a stray burst of the server's from before the run.
    const auto written = std::find_if(exported->samples.begin(), exported->samples.end(),
                                      [](std::int16_t sample) { return sample != 0; });
    const auto length = exported->samples.end() - written;
    constexpr std::ptrdiff_t kMatched = kSampleRate / 100;
    QVERIFY(length > kMatched);
    const auto heard =
        std::search(recorded->samples.begin(), recorded->samples.end(), written, written + kMatched,
                    [](std::int16_t a, std::int16_t b) { return std::abs(a - b) <= 1; });
    QVERIFY2(heard != recorded->samples.end(), "the export's sound is not in the recording");
    QVERIFY2(recorded->samples.end() - heard >= length, "the recording ends too soon");
    int largestDifference = 0;
    for (std::ptrdiff_t i = 0; i < length; ++i)
        largestDifference = std::max(largestDifference, std::abs(heard[i] - written[i]));
    QVERIFY2(largestDifference <= 1,
             qPrintable(QStringLiteral("samples apart by up to %1").arg(largestDifference)));

    // The demodulator is read from the first sound on, as the export is: its reading of
    // a noisy sign depends on how much silence comes first (with 2,000 samples of it
    // the export of seed 1 reads "TEHT").
    const QString fromFirstSound = m_dir.filePath(QStringLiteral("heard-%1.wav").arg(seed));
    QVERIFY(writeWav(fromFirstSound.toStdString(),
                     {kSampleRate, std::vector<std::int16_t>(heard, recorded->samples.end())}));
    keying::VirtualClock timeline;
    FixedControls controls(speed, pitch);
    sendText(text.toStdString(), controls, timeline);
    const RecordingAnalysis analysis =
        analyseRecording(fromFirstSound, timeline.events(), pitch, m_dir.path());
    QVERIFY2(analysis.error.isEmpty(), qPrintable(analysis.error));
    QCOMPARE(analysis.decoded, text);
}

// The window test needs a QApplication.
QTEST_MAIN(SoundPathE2eTest)
#include "soundpath_e2e_test.moc"
