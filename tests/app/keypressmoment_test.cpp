// The moment of a key press, from the window system's stamp on its event.
#include "app/practiceparts/keypressmoment.h"

#include <QTest>
#include <chrono>

using namespace std::chrono;
using Clock = steady_clock;
Q_DECLARE_METATYPE(Clock::duration)

class KeyPressMomentTest : public QObject
{
    Q_OBJECT

private slots:
    // The event is handled 0.3 ms into millisecond handledMs of the clock; the press is
    // reckoned `before` that (none where the stamp is refused).
    void moment_data()
    {
        QTest::addColumn<qint64>("handledMs");
        QTest::addColumn<quint64>("stampMs");
        QTest::addColumn<bool>("monotonic");
        QTest::addColumn<Clock::duration>("before");
        const qint64 day = 86'400'000;
        const qint64 wrap = qint64(1) << 32;
        QTest::newRow("stamped in the millisecond handled")
            << day << quint64(day) << true << Clock::duration(0);
        QTest::newRow("waited 20 ms")
            << day << quint64(day - 20) << true << Clock::duration(microseconds(19'800));
        QTest::newRow("waited 5 s, the most believed")
            << day << quint64(day - 5000) << true << Clock::duration(microseconds(4'999'800));
        QTest::newRow("stamp across the wrap of 2^32 ms")
            << wrap + 3 << quint64(wrap - 5) << true << Clock::duration(microseconds(7'800));
        QTest::newRow("clock past the wrap, stamp too")
            << wrap + day << quint64(day - 12) << true << Clock::duration(microseconds(11'800));
        QTest::newRow("older than 5 s: another clock")
            << day << quint64(day - 5001) << true << Clock::duration(0);
        QTest::newRow("stamp ahead of the clock")
            << day << quint64(day + 2) << true << Clock::duration(0);
        QTest::newRow("synthetic event, no stamp")
            << day << quint64(0) << true << Clock::duration(0);
        QTest::newRow("window system of another clock")
            << day << quint64(day - 20) << false << Clock::duration(0);
    }
    void moment()
    {
        QFETCH(qint64, handledMs);
        QFETCH(quint64, stampMs);
        QFETCH(bool, monotonic);
        QFETCH(Clock::duration, before);
        const Clock::time_point handledAt{milliseconds(handledMs) + microseconds(300)};
        QCOMPARE(keyloft::app::keyPressMoment(stampMs, handledAt, monotonic), handledAt - before);
    }
};

QTEST_APPLESS_MAIN(KeyPressMomentTest)
#include "keypressmoment_test.moc"
