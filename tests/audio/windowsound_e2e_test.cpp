// The real main window sending a Text run through the program's own tone output and
// a real PulseAudio server: what reaches the null sink "keyloft" is recorded from its
// monitor and measured. Runs under scripts/with-pulse.sh.
#include "app/mainwindow.h"
#include "app/memoadapter.h"
#include "audio/audioengine.h"
#include "audio/toneoutput.h"
#include "keyingtimeline.h"
#include "monitorrecording.h"

#include <QTemporaryDir>
#include <QTest>
#include <thread>

using namespace keyloft;
using namespace keyloft::audio::test;

class WindowSoundE2eTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void textRun_soundsExactAndReadable_data();
    void textRun_soundsExactAndReadable();

private:
    QTemporaryDir m_dir;
};

void WindowSoundE2eTest::initTestCase()
{
    if (qEnvironmentVariableIsEmpty("PULSE_SERVER"))
        QSKIP("needs the private server that scripts/with-pulse.sh provides");
    const QStringList missing = missingTools();
    if (!missing.isEmpty())
        QFAIL(qPrintable(missing.join(u' ') + " missing (scripts/install-deps.sh test)"));
    QVERIFY(m_dir.isValid());
}

void WindowSoundE2eTest::textRun_soundsExactAndReadable_data()
{
    QTest::addColumn<int>("speed");
    QTest::newRow("20 wpm") << 115;
    QTest::newRow("30 wpm") << 135;
}

void WindowSoundE2eTest::textRun_soundsExactAndReadable()
{
    QFETCH(int, speed);
    const QByteArray text("PARIS CQ TEST 73");
    constexpr int pitch = 750;

    audio::ToneOutput tones(audio::ToneOutput::Path::ToneService);
    QVERIFY(tones.isSounding());
    app::MainWindow window(tones.clock());
    window.setSpeedPosition(speed);
    window.setPitch(pitch);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.memo().setText(QString::fromLatin1(text));
    window.memo().setSelStart(0);

    const QString wavPath = m_dir.filePath(QStringLiteral("window-%1.wav").arg(speed));
    {
        MonitorRecording recording(wavPath);
        QVERIFY(recording.start());
        QTest::mouseClick(window.findChild<QWidget *>(QStringLiteral("btnText")), Qt::LeftButton);
        // The run has returned; what it queued is heard a lead later, then a second of
        // silence tells the decoder the last character has ended.
        std::this_thread::sleep_for(
            std::chrono::milliseconds(tones.engine().displayLeadMs() + 1000));
        recording.stop();
    }
    QVERIFY2(tones.isSounding(), "the sound path fell back to silence");
    QCOMPARE(window.text(), QString::fromLatin1(text + ' '));

    keying::VirtualClock timeline;
    FixedControls controls(speed, pitch);
    sendText(text.toStdString(), controls, timeline);
    const RecordingAnalysis analysis =
        analyseRecording(wavPath, timeline.events(), pitch, m_dir.path());
    QVERIFY2(analysis.error.isEmpty(), qPrintable(analysis.error));
    qInfo("largest tone or gap error %.2f samples; off-pitch energy %.1f dB",
          analysis.timing.maxError(), analysis.offPitchDb);
    QVERIFY2(analysis.timing.sameCount, qPrintable(QStringLiteral("found %1 tones, sent %2")
                                                       .arg(analysis.timing.found)
                                                       .arg(analysis.timing.expected)));
    // Within a tenth of a millisecond, however busy the window kept the GUI thread.
    QVERIFY2(analysis.timing.maxError() <= 48000 / 10000.0, analysis.timing.worst.c_str());
    QVERIFY2(analysis.offPitchDb <= -40.0,
             qPrintable(QStringLiteral("%1 dB").arg(analysis.offPitchDb)));
    QCOMPARE(analysis.decoded, text);
}

QTEST_MAIN(WindowSoundE2eTest)
#include "windowsound_e2e_test.moc"
