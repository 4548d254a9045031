// The audio engine with no sound server at all: it must start, keep the keying's
// time line on the monotonic clock, and say so once.
#include "audio/audioengine.h"
#include "audio/soundtonepath.h"
#include "keyingtimeline.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <thread>

using namespace keyloft;

namespace {

// Wraps a keying clock and notes, for each tone or silence, when its call returned.
class ReturnTimes final : public keying::KeyingClock
{
public:
    explicit ReturnTimes(keying::KeyingClock &inner) : m_inner(inner) { m_timer.start(); }

    void PlayTone(int freqHz, int durationMs) override
    {
        m_inner.PlayTone(freqHz, durationMs);
        note(durationMs);
    }
    void SpeakerOff() override { m_inner.SpeakerOff(); }
    void Sleep(int durationMs) override
    {
        m_inner.Sleep(durationMs);
        note(durationMs);
    }

    struct Return
    {
        qint64 endMs;      // where the segment ends on the sender's time line
        qint64 returnedMs; // when the call returned, since construction
    };
    std::vector<Return> returns;

private:
    void note(int durationMs)
    {
        m_lineMs += std::max(durationMs, 0);
        returns.push_back({m_lineMs, m_timer.elapsed()});
    }

    keying::KeyingClock &m_inner;
    QElapsedTimer m_timer;
    qint64 m_lineMs = 0;
};

const QRegularExpression kNoSoundLine(QStringLiteral("^no sound: .*silently"));

} // namespace

class AudioEngineTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void noServer_startsSilentAndSaysWhyOnce();
    void noServer_startedInBackground_silentAndSaysWhyOnce();
    void noServer_keepsTheSendersTimeLine_data();
    void noServer_keepsTheSendersTimeLine();
    void afterAPause_theNextToneTakesItsFullTime();

private:
    QTemporaryDir m_dir;
};

void AudioEngineTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // A socket that does not exist: no server to find, and no other server touched.
    qputenv("PULSE_SERVER", ("unix:" + m_dir.filePath(QStringLiteral("missing"))).toLocal8Bit());
}

void AudioEngineTest::noServer_startsSilentAndSaysWhyOnce()
{
    QTest::ignoreMessage(QtWarningMsg, kNoSoundLine);
    audio::AudioEngine engine;
    QSignalSpy unavailable(&engine, &audio::AudioEngine::soundUnavailable);

    QVERIFY(!engine.start());
    QVERIFY(!engine.isSounding());
    QCOMPARE(unavailable.count(), 1);
    QVERIFY(unavailable.first().first().toString().contains(QStringLiteral("no audio output")));

    // A second start changes nothing and says nothing more.
    QVERIFY(!engine.start());
    QCOMPARE(unavailable.count(), 1);
}

void AudioEngineTest::noServer_startedInBackground_silentAndSaysWhyOnce()
{
    QTest::ignoreMessage(QtWarningMsg, kNoSoundLine);
    audio::AudioEngine engine;
    QSignalSpy unavailable(&engine, &audio::AudioEngine::soundUnavailable);

    // Keeps time on the clock from the start, before the attempt has ended.
    engine.startInBackground();
    QVERIFY(!engine.isSounding());
    audio::SoundTonePath path(engine);
    path.PlayTone(750, 20);

    QTRY_COMPARE(unavailable.count(), 1);
    QVERIFY(engine.unavailableReason().contains(QStringLiteral("no audio output")));
    QVERIFY(!engine.isSounding());
    // Started once: a second start changes nothing and says nothing more.
    engine.startInBackground();
    QVERIFY(!engine.start());
    QCOMPARE(unavailable.count(), 1);
}

void AudioEngineTest::noServer_keepsTheSendersTimeLine_data()
{
    QTest::addColumn<int>("leadMs");
    QTest::newRow("usual lead") << 30;
    QTest::newRow("no lead") << 0;
}

void AudioEngineTest::noServer_keepsTheSendersTimeLine()
{
    QFETCH(int, leadMs);
    QTest::ignoreMessage(QtWarningMsg, kNoSoundLine);
    audio::AudioEngine::Options options;
    options.leadMs = leadMs;
    audio::AudioEngine engine(options);
    engine.start();
    audio::SoundTonePath path(engine);
    ReturnTimes clock(path);

    // Fastest speed, a few elements and gaps of every kind.
    audio::test::FixedControls controls(150, 750);
    audio::test::sendText("EM I", controls, clock);

    QVERIFY(clock.returns.size() > 8);
    for (const auto &r : clock.returns) {
        // Never early: the time line is kept, not merely approached.
        QVERIFY2(r.returnedMs >= r.endMs - leadMs,
                 qPrintable(QStringLiteral("returned at %1 ms for an end at %2 ms")
                                .arg(r.returnedMs)
                                .arg(r.endMs)));
    }
    // How late the calls come back is a figure of bench/silentclock_bench.
}

void AudioEngineTest::afterAPause_theNextToneTakesItsFullTime()
{
    QTest::ignoreMessage(QtWarningMsg, kNoSoundLine);
    // A lead well short of the tone: a tone counted from the old queue's end would
    // return at once, this one only 50 ms on.
    audio::AudioEngine::Options options;
    options.leadMs = 30;
    audio::AudioEngine engine(options);
    engine.start();
    audio::SoundTonePath path(engine);

    path.PlayTone(750, 20);
    // The caller dwells elsewhere long after the queue ran dry (a modal dialog).
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    QElapsedTimer timer;
    timer.start();
    path.PlayTone(750, 80);
    // Counted from now, not from where the old queue ended long ago.
    QVERIFY2(timer.elapsed() >= 80 - engine.leadMs(), qPrintable(QString::number(timer.elapsed())));
}

QTEST_GUILESS_MAIN(AudioEngineTest)
#include "audioengine_test.moc"
