// The keyed stream's time line without any sound server: a scripted reader thread
// stands in for the output, so waits, stalls, the switch to the clock and the audible
// position are tested in milliseconds.
#include "keying/tonestream.h"

#include <QTest>
#include <algorithm>
#include <atomic>
#include <thread>

using keyloft::keying::ToneStream;
using namespace std::chrono_literals;

namespace {

constexpr int kRate = 48000;

// Reads `chunk` samples every `period` until stopped, like an output asking for more.
class Reader
{
public:
    Reader(ToneStream &stream, std::size_t chunk, std::chrono::milliseconds period)
        : m_thread([this, &stream, chunk, period] {
              std::vector<std::int16_t> buffer(chunk);
              while (!m_stop) {
                  if (!m_paused) {
                      stream.read(buffer.data(), buffer.size());
                      m_reads.fetch_add(1);
                  }
                  std::this_thread::sleep_for(period);
              }
          })
    {}
    ~Reader()
    {
        m_stop = true;
        m_thread.join();
    }
    void pause() { m_paused = true; }
    int reads() const { return m_reads.load(); }

private:
    std::atomic<bool> m_stop = false;
    std::atomic<bool> m_paused = false;
    std::atomic<int> m_reads = 0;
    std::thread m_thread;
};

} // namespace

class ToneStreamTest : public QObject
{
    Q_OBJECT

private slots:
    void largestRecentRead_whatTheOutputNowReadsAtOnce();
    void wait_returnsOnceTheReaderHasPassedThePosition();
    void wait_reportsAStalledReader();
    void clock_takesOverFromAStalledReaderWithoutLosingTime();
    void clock_keepsTheTimeOfSoundTheOutputHeldButLost();
    void clock_runsFromTheOutputsLastRead_data();
    void clock_runsFromTheOutputsLastRead();
    void clock_keyingHeldUpByAStallComesBackInStep();
    void output_takesOverFromTheClockWhereItStands();
    void audiblePosition_followsWhatTheOutputReportsNotWhatItRead();
    void squareWave_placedWhereTheSoundWillBe();
    void squareWave_steadyChangesStaySteadyWhateverTheReports_data();
    void squareWave_steadyChangesStaySteadyWhateverTheReports();
    void dryQueue_nextSegmentStartsWhereTheReaderIs();
};

void ToneStreamTest::wait_returnsOnceTheReaderHasPassedThePosition()
{
    ToneStream stream(kRate);
    const std::int64_t end = stream.appendTone(750, 50);
    QCOMPARE(end, std::int64_t{kRate * 50 / 1000});
    Reader reader(stream, 480, 2ms); // 10 ms of sound every 2 ms
    QCOMPARE(stream.waitUntil(end, 2000ms), ToneStream::WaitResult::Reached);
    QVERIFY(stream.position() >= end);
    QVERIFY(!stream.runsOnClock());
}

void ToneStreamTest::wait_reportsAStalledReader()
{
    ToneStream stream(kRate);
    const std::int64_t end = stream.appendSilence(10'000);
    Reader reader(stream, 480, 2ms);
    while (reader.reads() < 3)
        std::this_thread::sleep_for(1ms);
    reader.pause();
    // The output has gone quiet: the wait says so instead of hanging.
    QCOMPARE(stream.waitUntil(end, 50ms), ToneStream::WaitResult::Stalled);
    QVERIFY(stream.position() < end);
}

void ToneStreamTest::clock_takesOverFromAStalledReaderWithoutLosingTime()
{
    ToneStream stream(kRate);
    Reader reader(stream, 480, 2ms);
    while (reader.reads() < 3)
        std::this_thread::sleep_for(1ms);
    reader.pause();
    const std::int64_t reached = stream.position();
    stream.switchToClock();
    QVERIFY(stream.runsOnClock());

    // Queued after the switch: it starts where the time line stands and lasts its time.
    const auto before = ToneStream::Clock::now();
    const std::int64_t end = stream.appendTone(750, 40);
    QVERIFY(end >= reached + kRate * 40 / 1000);
    QCOMPARE(stream.waitUntil(end, 10ms), ToneStream::WaitResult::Reached);
    QVERIFY(ToneStream::Clock::now() - before >= 39ms);
    // Reads now yield silence and move nothing.
    std::vector<std::int16_t> samples(256, 1);
    stream.read(samples.data(), samples.size());
    QVERIFY(std::all_of(samples.begin(), samples.end(), [](std::int16_t s) { return s == 0; }));
    QCOMPARE(stream.audiblePosition() >= end, true);
}

void ToneStreamTest::clock_keepsTheTimeOfSoundTheOutputHeldButLost()
{
    ToneStream stream(kRate);
    const std::int64_t end = stream.appendSilence(100);
    std::vector<std::int16_t> buffer(kRate / 10);
    stream.read(buffer.data(), buffer.size());      // 100 ms rendered into the output...
    stream.notePlayed(0, ToneStream::Clock::now()); // ...none of it heard yet
    // The output goes away with it: the silence still takes its 100 ms.
    stream.switchToClock();
    const auto before = ToneStream::Clock::now();
    QCOMPARE(stream.waitUntil(end, 10ms), ToneStream::WaitResult::Reached);
    QVERIFY(ToneStream::Clock::now() - before >= 90ms);
}

void ToneStreamTest::clock_runsFromTheOutputsLastRead_data()
{
    QTest::addColumn<int>("reads");      // of 40 ms each, 40 ms apart
    QTest::addColumn<int>("stillMs");    // from the last read to the switch
    QTest::addColumn<int>("expectedMs"); // where the clock stands at the switch
    // The output reports the sample it reads each time as heard 100 ms later. A server
    // that stops is noticed only at the stall limit: that time has passed all the same.
    QTest::newRow("stopped 2 s before the stall was noticed") << 5 << 2000 << 2060;
    QTest::newRow("stopped 300 ms before") << 5 << 300 << 360;
    QTest::newRow("lost as it read") << 5 << 0 << 60;
    // An output that never read has kept no time: the clock starts where the stream
    // stands, at the switch.
    QTest::newRow("never read") << 0 << 0 << 0;
}

void ToneStreamTest::clock_runsFromTheOutputsLastRead()
{
    QFETCH(int, reads);
    QFETCH(int, stillMs);
    QFETCH(int, expectedMs);
    const auto samplesAt = [](int ms) { return std::int64_t{ms} * kRate / 1000; };
    // Scripted times, far enough in the past that the switch lies before the real now.
    const auto start = ToneStream::Clock::now() - 10s;
    ToneStream stream(kRate);
    stream.appendSilence(60'000);
    std::vector<std::int16_t> buffer(kRate / 25);
    auto lastRead = start;
    for (int i = 0; i < reads; ++i) {
        lastRead = start + i * 40ms;
        stream.read(buffer.data(), buffer.size(), lastRead);
        stream.notePlayed(samplesAt(i * 40), lastRead + 100ms);
    }
    const auto switchAt =
        reads > 0 ? lastRead + std::chrono::milliseconds(stillMs) : ToneStream::Clock::now();
    stream.switchToClock(switchAt);
    QVERIFY(stream.runsOnClock());
    QCOMPARE(stream.audiblePositionAt(switchAt), samplesAt(expectedMs));
    // And on with the clock from there.
    QCOMPARE(stream.audiblePositionAt(switchAt + 1s), samplesAt(expectedMs + 1000));
    QCOMPARE(stream.whenAudible(samplesAt(expectedMs + 500)) - switchAt,
             ToneStream::Clock::duration(500ms));

    // The sound comes back in step with the clock: the output takes over where the
    // clock stands when it does, however long after the switch.
    const auto beforeBack = ToneStream::Clock::now();
    const std::int64_t first = stream.switchToOutput();
    QVERIFY(!stream.runsOnClock());
    const std::int64_t due =
        samplesAt(expectedMs) +
        std::chrono::duration_cast<std::chrono::milliseconds>(beforeBack - switchAt).count() *
            kRate / 1000;
    QVERIFY2(first >= due, qPrintable(QStringLiteral("%1 < %2").arg(first).arg(due)));
    QCOMPARE(stream.position(), first);
}

void ToneStreamTest::clock_keyingHeldUpByAStallComesBackInStep()
{
    // A tone of 200 ms queued; the output read 40 ms of it two seconds ago and has
    // read nothing since: the keying waiting for that tone's end was held up all
    // that while, and the clock has passed far beyond the queue's end.
    ToneStream stream(kRate);
    const std::int64_t toneEnd = stream.appendTone(750, 200);
    const auto lastRead = ToneStream::Clock::now() - 2s;
    std::vector<std::int16_t> buffer(kRate / 25);
    stream.read(buffer.data(), buffer.size(), lastRead);
    stream.notePlayed(0, lastRead);
    stream.switchToClock();
    const std::int64_t clockAtSwitch = stream.position();
    QVERIFY(clockAtSwitch >= std::int64_t{kRate} * 2);

    // What the keying queues next follows the queue's end, unbroken, though that lies
    // behind the clock, and passes as soon as it is queued; once the queue has caught
    // up with the clock, it goes on from there.
    std::int64_t end = toneEnd;
    while (end < clockAtSwitch) {
        const std::int64_t next = stream.appendSilence(100);
        QCOMPARE(next, end + kRate / 10);
        end = next;
        QCOMPARE(stream.waitUntil(end - kRate / 20, 10ms), ToneStream::WaitResult::Reached);
    }
    const std::int64_t next = stream.appendTone(750, 100);
    QCOMPARE(next, end + kRate / 10);

    // A keying that lets the queue run dry later starts afresh where the clock stands.
    QCOMPARE(stream.waitUntil(next + kRate / 50, 10ms), ToneStream::WaitResult::Reached);
    const std::int64_t reached = stream.position();
    QVERIFY(stream.appendTone(750, 100) >= reached + kRate / 10);
}

void ToneStreamTest::output_takesOverFromTheClockWhereItStands()
{
    ToneStream stream(kRate);
    // So long that the clock stands within it however long the test thread is held
    // between the two reads of it: the test depends on no scheduling.
    stream.appendTone(750, 60000);
    const std::int64_t nextTone = stream.appendSilence(0);
    stream.appendTone(750, 200);
    stream.switchToClock(); // an output that has not opened yet
    std::vector<std::int16_t> buffer(kRate / 10);
    const auto silentUpTo = [&buffer] {
        return std::find_if(buffer.begin(), buffer.end(), [](std::int16_t s) { return s != 0; }) -
               buffer.begin();
    };
    stream.read(buffer.data(), buffer.size());
    QCOMPARE(silentUpTo(), std::ptrdiff_t(buffer.size()));

    std::this_thread::sleep_for(20ms);
    const std::int64_t first = stream.switchToOutput();
    QVERIFY(!stream.runsOnClock());
    // Where the clock stood: the time it kept is not played again.
    QVERIFY(first >= kRate / 50);
    QVERIFY(first < nextTone);
    QCOMPARE(stream.position(), first);
    // From there the reads move the stream. The tone that began on the clock is not
    // heard, cut short at its start; the next one is, from its own start.
    for (std::int64_t read = first; read < nextTone; read += std::int64_t(buffer.size())) {
        stream.read(buffer.data(), buffer.size());
        const std::ptrdiff_t silent = silentUpTo();
        if (read + std::int64_t(buffer.size()) <= nextTone) {
            QCOMPARE(silent, std::ptrdiff_t(buffer.size()));
        } else {
            // Heard within its rising edge (5 ms), which starts near zero.
            QVERIFY(read + silent >= nextTone && read + silent < nextTone + kRate / 200);
        }
    }
    QCOMPARE(stream.waitUntil(nextTone, 10ms), ToneStream::WaitResult::Reached);
    // Off the clock already: nothing changes.
    QCOMPARE(stream.switchToOutput(), stream.position());
}

void ToneStreamTest::audiblePosition_followsWhatTheOutputReportsNotWhatItRead()
{
    ToneStream stream(kRate);
    stream.appendSilence(1000);
    std::vector<std::int16_t> buffer(kRate / 2);
    stream.read(buffer.data(), buffer.size()); // half a second rendered ahead
    const auto now = ToneStream::Clock::now();
    stream.notePlayed(4800, now); // 100 ms of it heard so far
    // Reckoned at given times, so that nothing hangs on how fast the test runs.
    QCOMPARE(stream.audiblePositionAt(now), std::int64_t{4800});
    QCOMPARE(stream.audiblePositionAt(now + 50ms), std::int64_t{4800 + kRate / 20});
    // The sample at 9600 is heard 100 ms after the one at 4800.
    QCOMPARE(stream.whenAudible(9600) - now, ToneStream::Clock::duration(100ms));
    // Never ahead of what has been rendered.
    QCOMPARE(stream.audiblePositionAt(now + 2s), std::int64_t{kRate / 2});
    stream.notePlayed(kRate, now);
    QCOMPARE(stream.audiblePosition(), std::int64_t{kRate / 2});
}

void ToneStreamTest::squareWave_placedWhereTheSoundWillBe()
{
    ToneStream stream(kRate);
    stream.setSquareLatency(kRate / 5); // the output holds 200 ms
    std::vector<std::int16_t> buffer(kRate / 10);
    stream.read(buffer.data(), buffer.size()); // rendered 0..4800
    // One moment for both, so that a test thread held between them moves nothing.
    const auto now = ToneStream::Clock::now();
    stream.notePlayed(0, now);
    stream.setSquareWave(750, now);

    // Nothing of it in the next 100 ms rendered: it starts where the sound will be
    // 200 ms from now, which lies beyond them.
    stream.read(buffer.data(), buffer.size()); // 4800..9600
    int loud = 0;
    for (const std::int16_t sample : buffer)
        loud += std::abs(sample) > 1000 ? 1 : 0;
    QVERIFY2(loud < kRate / 100, qPrintable(QString::number(loud)));
    stream.read(buffer.data(), buffer.size()); // 9600..14400
    loud = 0;
    for (const std::int16_t sample : buffer)
        loud += std::abs(sample) > 1000 ? 1 : 0;
    QVERIFY2(loud > kRate / 20, qPrintable(QString::number(loud)));
}

// Samples from the first to the last loud one of a 225 ms square-wave tone, its two
// changes made at exact times, the second with a report of what has been played
// that is `reportError` samples ahead of the truth.
static long squareToneLength(int reportError)
{
    ToneStream stream(kRate);
    stream.setSquareLatency(kRate / 5);
    std::vector<std::int16_t> heard;
    const auto readTo = [&](std::size_t end) {
        const std::size_t from = heard.size();
        heard.resize(end);
        stream.read(heard.data() + from, end - from);
    };
    const auto start = ToneStream::Clock::now();
    readTo(kRate / 5);
    stream.notePlayed(0, start);
    stream.setSquareWave(750, start);

    const int reported = kRate * 225 / 1000 + reportError;
    readTo(reported + kRate / 10); // the output holds 100 ms beyond what it reports
    stream.notePlayed(reported, start + 225ms);
    stream.setSquareWave(0, start + 225ms);
    readTo(kRate);

    const auto loud = [](std::int16_t sample) { return std::abs(sample) > 1000; };
    const auto first = std::find_if(heard.begin(), heard.end(), loud);
    const auto last = std::find_if(heard.rbegin(), heard.rend(), loud).base();
    return static_cast<long>(last - first);
}

void ToneStreamTest::squareWave_steadyChangesStaySteadyWhateverTheReports_data()
{
    QTest::addColumn<int>("reportError");
    QTest::addColumn<int>("lengthened");
    // A report off by a server's whole period moves the end by a 32nd of that; one
    // off by more than the output holds is a restart, and is taken as it is. One that
    // lags the report before by less than a while is not believed at all.
    QTest::newRow("report a period early") << 2048 << 64;
    QTest::newRow("report a period late") << -2048 << 0;
    QTest::newRow("output started afresh") << 12000 << 12000;
}

void ToneStreamTest::squareWave_steadyChangesStaySteadyWhateverTheReports()
{
    QFETCH(int, reportError);
    QFETCH(int, lengthened);
    // Measured against the same tone with exact reports, whose length is that of
    // the tone plus its softened edges.
    const long exact = squareToneLength(0);
    QVERIFY2(std::abs(exact - kRate * 225 / 1000) < 200, qPrintable(QString::number(exact)));
    const long length = squareToneLength(reportError);
    QVERIFY2(std::abs(length - exact - lengthened) < 8,
             qPrintable(QStringLiteral("%1 samples longer").arg(length - exact)));
}

void ToneStreamTest::dryQueue_nextSegmentStartsWhereTheReaderIs()
{
    ToneStream stream(kRate);
    stream.appendTone(750, 10);
    std::vector<std::int16_t> buffer(kRate);
    stream.read(buffer.data(), buffer.size()); // a second passes; the queue runs dry
    QCOMPARE(stream.queuedEnd(), std::int64_t{kRate});
    // A late segment keeps its full length from where the time line stands.
    QCOMPARE(stream.appendTone(750, 80), std::int64_t{kRate + kRate * 80 / 1000});
}

// A waiter's lead must cover what the output reads at once: the largest of its recent
// reads, not counting the first ones, which fill a server's whole buffer.
void ToneStreamTest::largestRecentRead_whatTheOutputNowReadsAtOnce()
{
    ToneStream stream(1000);
    std::vector<std::int16_t> out(1000);
    stream.read(out.data(), 900); // filling the buffer
    stream.read(out.data(), 40);
    QCOMPARE(stream.largestRecentRead(), 0);
    for (int i = 0; i < 16; ++i)
        stream.read(out.data(), 40);
    QCOMPARE(stream.largestRecentRead(), 40);
    // A server that moves to a long cycle reads it whole.
    stream.read(out.data(), 171);
    QCOMPARE(stream.largestRecentRead(), 171);
}

QTEST_GUILESS_MAIN(ToneStreamTest)
#include "tonestream_test.moc"
