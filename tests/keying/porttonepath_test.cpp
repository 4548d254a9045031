#include "keying/emulatedspeaker.h"
#include "keying/porttonepath.h"

#include <QTest>
#include <vector>

using keyloft::keying::EmulatedSpeaker;
using keyloft::keying::PortBus;
using keyloft::keying::PortTonePath;
using keyloft::keying::TickSource;

namespace {

struct Access
{
    char kind; // 'r' or 'w'
    int port;
    int value;
    friend bool operator==(const Access &, const Access &) = default;
};

// Records every port access; port 0x61 reads a value the test chooses.
struct RecordingBus final : PortBus
{
    std::uint8_t systemControl = 0x30;
    std::vector<Access> log;

    std::uint8_t read(std::uint16_t port) override
    {
        const int v = port == 0x61 ? systemControl : 0xFF;
        log.push_back({'r', port, v});
        return static_cast<std::uint8_t>(v);
    }
    void write(std::uint16_t port, std::uint8_t value) override
    {
        log.push_back({'w', port, value});
    }
    std::vector<Access> writes() const
    {
        std::vector<Access> w;
        for (const Access &a : log)
            if (a.kind == 'w')
                w.push_back(a);
        return w;
    }
};

// A tick count that advances only when slept on.
struct FakeTicks final : TickSource
{
    std::uint32_t now = 0;
    int sleeps = 0;
    std::uint32_t tickCount() override { return now; }
    void sleepMs(std::uint32_t ms) override
    {
        ++sleeps;
        now += ms;
    }
};

} // namespace

Q_DECLARE_METATYPE(std::vector<Access>)

class PortTonePathTest : public QObject
{
    Q_OBJECT

private slots:
    void speakerOn_fromSilence_writesGateControlWordAndDivisor_data()
    {
        QTest::addColumn<int>("freq");
        QTest::addColumn<int>("low");
        QTest::addColumn<int>("high");
        QTest::newRow("750 Hz: 1590") << 750 << 0x36 << 0x06;
        QTest::newRow("100 Hz: 11931") << 100 << 0x9B << 0x2E;
        QTest::newRow("2000 Hz: 596") << 2000 << 0x54 << 0x02;
        QTest::newRow("19 Hz: 62799") << 19 << 0x4F << 0xF5;
    }
    void speakerOn_fromSilence_writesGateControlWordAndDivisor()
    {
        QFETCH(int, freq);
        QFETCH(int, low);
        QFETCH(int, high);
        RecordingBus bus;
        FakeTicks ticks;
        PortTonePath path(bus, ticks);
        path.SpeakerOn(static_cast<std::uint16_t>(freq));
        const std::vector<Access> expected{
            {'w', 0x61, 0x33}, {'w', 0x43, 0xB6}, {'w', 0x42, low}, {'w', 0x42, high}};
        QVERIFY(bus.writes() == expected);
    }

    void speakerOn_whenAGateBitIsSet_onlyReloadsDivisor_data()
    {
        QTest::addColumn<int>("systemControl");
        QTest::newRow("0x31") << 0x31;
        QTest::newRow("0x32") << 0x32;
        QTest::newRow("0x33") << 0x33;
    }
    void speakerOn_whenAGateBitIsSet_onlyReloadsDivisor()
    {
        QFETCH(int, systemControl);
        RecordingBus bus;
        bus.systemControl = static_cast<std::uint8_t>(systemControl);
        FakeTicks ticks;
        PortTonePath path(bus, ticks);
        path.SpeakerOn(750);
        const std::vector<Access> expected{{'w', 0x42, 0x36}, {'w', 0x42, 0x06}};
        QVERIFY(bus.writes() == expected);
    }

    void playTone_at18Hz_touchesNoPortButWaitsFullTime()
    {
        RecordingBus bus;
        FakeTicks ticks;
        PortTonePath path(bus, ticks);
        path.PlayTone(18, 75);
        QVERIFY(bus.log.empty());
        QCOMPARE(ticks.now, 75u);
    }

    void playTone_passesLow16BitsOfFrequency()
    {
        RecordingBus bus;
        FakeTicks ticks;
        PortTonePath path(bus, ticks);
        path.PlayTone(65536 + 750, 10); // low 16 bits: 750
        QCOMPARE(bus.writes().at(2).value, 0x36);
    }

    void speakerOff_clearsOnlyTheTwoLowBits()
    {
        RecordingBus bus;
        bus.systemControl = 0x33;
        FakeTicks ticks;
        PortTonePath path(bus, ticks);
        path.SpeakerOff();
        const std::vector<Access> expected{{'r', 0x61, 0x33}, {'w', 0x61, 0x30}};
        QVERIFY(bus.log == expected);
    }

    void waitMs_data()
    {
        QTest::addColumn<uint>("start");
        QTest::addColumn<uint>("duration");
        QTest::addColumn<int>("sleeps");
        QTest::newRow("zero sleeps once") << 1000u << 0u << 1;
        QTest::newRow("75 ms") << 1000u << 75u << 75;
        QTest::newRow("across the wrap") << 0xFFFFFFF0u << 40u << 40;
    }
    void waitMs()
    {
        QFETCH(uint, start);
        QFETCH(uint, duration);
        QFETCH(int, sleeps);
        RecordingBus bus;
        FakeTicks ticks;
        ticks.now = start;
        PortTonePath path(bus, ticks);
        path.WaitMs(duration);
        QCOMPARE(ticks.sleeps, sleeps);
        QCOMPARE(ticks.now - start, std::max<std::uint32_t>(duration, 1));
    }

    void emulatedSpeaker_soundsSquareWaveOnlyWhileGateOpen()
    {
        EmulatedSpeaker speaker;
        FakeTicks ticks;
        PortTonePath path(speaker, ticks);
        std::vector<double> heard;
        speaker.onSoundChanged = [&](double hz) { heard.push_back(hz); };

        path.PlayTone(750, 75);
        QCOMPARE(speaker.soundingHz(), 1193181.0 / 1590);
        path.SpeakerOff();
        QCOMPARE(speaker.soundingHz(), 0.0);
        path.PlayTone(18, 75); // too low: the speaker stays silent
        QCOMPARE(speaker.soundingHz(), 0.0);
        const std::vector<double> expected{1193181.0 / 1590, 0.0};
        // The gate opens before the divisor is loaded, so the first report is the pitch itself.
        QVERIFY(heard == expected);
    }
};

QTEST_APPLESS_MAIN(PortTonePathTest)
#include "porttonepath_test.moc"
