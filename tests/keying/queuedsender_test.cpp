#include "gatedclock.h"
#include "keying/guithreadlink.h"
#include "keying/morsesender.h"
#include "keying/queuedsender.h"
#include "keying/sendercontrols.h"
#include "keying/soundposition.h"
#include "keying/virtualclock.h"

#include <QStringList>
#include <QTest>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

using keyloft::keying::QueuedSender;

namespace {

using namespace std::chrono_literals;

struct QueuedControls final : keyloft::keying::SenderControls
{
    int speed = 100;
    int pitch = 750;
    int spacing = 1;
    int speedPosition() const override { return speed; }
    int pitchHz() const override { return pitch; }
    int spacingFactor() const override { return spacing; }
};

// The window thread's event loop: posted work waits until the test's thread waits
// for events, as it would in the window's event loop.
class TestLink final : public keyloft::keying::GuiThreadLink
{
public:
    void post(std::function<void()> work) override
    {
        const std::lock_guard lock(m_mutex);
        m_posted.push_back(std::move(work));
        m_arrived.notify_all();
    }
    void waitForEvents() override
    {
        ++waits;
        if (whileWaiting)
            whileWaiting();
        std::unique_lock lock(m_mutex);
        m_arrived.wait_for(lock, 5s, [&] { return !m_posted.empty(); });
        auto posted = std::exchange(m_posted, {});
        lock.unlock();
        for (const auto &work : posted)
            work();
    }

    int waits = 0;
    // Called at every wait: what happens in the world while the window thread waits.
    std::function<void()> whileWaiting;

private:
    std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::deque<std::function<void()>> m_posted;
};

struct CountingPump final : keyloft::keying::EventPump
{
    void processEvents() override { ++count; }
    int count = 0;
};

struct QueuedRig
{
    explicit QueuedRig(QueuedSender::Options options = {})
        : sender(controls, clock, clock, link, pump, options)
    {}

    QueuedControls controls;
    GatedClock clock;
    TestLink link;
    CountingPump pump;
    QueuedSender sender;
};

// What a sender that keys as it is called sounds for the same calls.
QString directTrace(const std::function<void(keyloft::keying::CharacterSender &)> &calls,
                    QueuedControls &controls)
{
    keyloft::keying::VirtualClock clock;
    keyloft::keying::MorseSender sender(controls, clock, clock);
    calls(sender);
    return GatedClock::traceOf(clock.events());
}

} // namespace

class QueuedSenderTest : public QObject
{
    Q_OBJECT

private slots:
    // What the keying thread sounds is what a sender keying as it is called sounds:
    // the same elements, gaps, joined signs and spacing.
    void keying_likeTheDirectSender_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("spacing");
        QTest::newRow("letters and a word break") << QStringLiteral("PARIS E") << 1;
        QTest::newRow("a joined sign") << QStringLiteral("A!RE") << 1;
        QTest::newRow("stretched gaps") << QStringLiteral("T 5") << 3;
        QTest::newRow("silent codes") << QStringLiteral("A\x01#B") << 1;
    }
    void keying_likeTheDirectSender()
    {
        QFETCH(QString, text);
        QFETCH(int, spacing);
        const auto calls = [&](keyloft::keying::CharacterSender &sender) {
            sender.setGapsEnabled(true);
            for (const QChar ch : text) {
                if (ch == QLatin1Char('!'))
                    sender.setGapsEnabled(false);
                else
                    sender.Send(ch.unicode());
            }
        };
        QueuedRig rig;
        rig.controls.spacing = spacing;
        const QString expected = directTrace(calls, rig.controls);
        rig.clock.runFree();
        calls(rig.sender);
        rig.sender.drain();
        QCOMPARE(rig.clock.trace(), expected);
    }

    // Send returns while less than the lead is queued, so the window thread may be
    // held; the keying goes on meanwhile without it.
    void send_queuesAheadAndKeysWithoutTheWindowThread()
    {
        QueuedRig rig({std::chrono::milliseconds(2000), 512});
        rig.sender.setGapsEnabled(true);
        // "E" is 75 + 75 + 225 = 375 ms at speed 100: four fit in the lead.
        for (int i = 0; i < 4; ++i)
            rig.sender.Send(u'E');
        QCOMPARE(rig.link.waits, 0);
        QCOMPARE(rig.pump.count, 4);
        // Time runs with nothing asked of the window thread: every E is keyed.
        rig.clock.runFree();
        QVERIFY(rig.clock.waitForTrace(12));
        QCOMPARE(rig.clock.trace(), QStringLiteral("T75@750 S75 S225 T75@750 S75 S225 T75@750 S75 "
                                                   "S225 T75@750 S75 S225"));
        rig.sender.drain();
    }

    void send_waitsForRoomBeyondTheLead()
    {
        QueuedRig rig({std::chrono::milliseconds(1000), 512});
        rig.sender.setGapsEnabled(true);
        rig.link.whileWaiting = [&] { rig.clock.runFree(); };
        for (int i = 0; i < 6; ++i)
            rig.sender.Send(u'E');
        QVERIFY(rig.link.waits > 0);
        QVERIFY(rig.sender.queuedCount() <= 3);
        rig.sender.drain();
        QVERIFY(rig.clock.waitForTrace(18));
    }

    // The keying runs out of characters while a run goes on only when the window
    // thread is held longer than the queue lasts: counted, so that a gap stretched
    // that way can be told from a fault of the sound. The end of a run is not.
    void ranDry_countedOnlyWhileARunGoesOn()
    {
        QueuedRig rig;
        rig.sender.setGapsEnabled(true);
        rig.sender.Send(u'E');
        rig.sender.Send(u'E');
        // The window thread sends nothing more while both are keyed (375 ms each).
        rig.clock.runTo(750);
        QVERIFY(rig.clock.waitForTrace(6));
        for (int waited = 0; rig.sender.timesRanDry() == 0 && waited < 5000; ++waited)
            std::this_thread::sleep_for(1ms);
        QCOMPARE(rig.sender.timesRanDry(), 1);
        rig.sender.Send(u'E');
        rig.link.whileWaiting = [&] { rig.clock.runFree(); };
        rig.sender.drain();
        QCOMPARE(rig.sender.timesRanDry(), 1);

        // Neither does a run that ends with a stop.
        rig.clock.runTo(1125); // up to the end of the third E
        rig.sender.markStopPoint();
        rig.sender.Send(u'T');
        rig.sender.cutAfterCurrent();
        rig.sender.drain();
        QCOMPARE(rig.sender.timesRanDry(), 1);
    }

    // A character's deferred work is done when the keying begins it, where its mark
    // resolves to its first element; the next mark is the end once all is keyed.
    void defer_doneWhenTheCharacterBegins()
    {
        QueuedRig rig;
        rig.sender.setGapsEnabled(true);
        QStringList done;
        std::optional<std::int64_t> heardAt;
        rig.sender.Send(u'T'); // 225 + 75 + 225 ms
        rig.sender.defer([&] {
            done << QStringLiteral("E");
            heardAt = rig.sender.markPosition(rig.sender.markNext());
        });
        rig.sender.Send(u'E');
        QVERIFY(done.isEmpty());
        rig.clock.runFree();
        rig.sender.drain();
        QCOMPARE(done, QStringList{QStringLiteral("E")});
        QCOMPARE(heardAt, std::optional<std::int64_t>(525));
        QCOMPARE(rig.sender.markPosition(rig.sender.markNext()),
                 std::optional<std::int64_t>(525 + 375));
    }

    // Stop: the character being keyed ends, and so does what follows it before the
    // run's next stop point (a group's blank); the rest is taken back with its work,
    // and what the run sends until it polls again is dropped.
    void cut_endsTheCurrentCharacterAndTakesBackTheRest()
    {
        QueuedRig rig({std::chrono::milliseconds(10000), 512});
        rig.sender.setGapsEnabled(true);
        QStringList done;
        const auto send = [&](char16_t ch, bool stopPoint) {
            if (stopPoint)
                rig.sender.markStopPoint();
            rig.sender.defer([&done, ch] { done << QString(QChar(ch)); });
            rig.sender.Send(ch);
        };
        send(u'E', true);
        send(u' ', false); // a group's blank: no poll before it
        send(u'T', true);
        send(u'M', true);
        QVERIFY(rig.clock.waitForTrace(1)); // the keying is inside E's tone
        rig.sender.cutAfterCurrent();
        send(u' ', false); // the run goes on to its next poll: dropped
        rig.clock.runFree();
        rig.sender.drain();
        QCOMPARE(rig.clock.trace(), QStringLiteral("T75@750 S75 S225 S150 S225"));
        QCOMPARE(done, (QStringList{QStringLiteral("E"), QStringLiteral(" ")}));
        // The next run sends again.
        send(u'E', true);
        rig.sender.drain();
        QCOMPARE(done.last(), QStringLiteral("E"));
    }

    // A speed change inside a character gives its rest the slower dot length, read at
    // the next element on the keying thread, as the direct sender does.
    void speedChange_readAtTheNextElement()
    {
        QueuedRig rig;
        rig.sender.setGapsEnabled(true);
        rig.sender.Send(u'I');
        QVERIFY(rig.clock.waitForTrace(1)); // inside the first dot
        rig.controls.speed = 130;
        rig.controls.pitch = 600;
        rig.sender.SpeedTChange();
        QCOMPARE(rig.sender.DotLength(), 60);
        rig.clock.runFree();
        rig.sender.drain();
        QCOMPARE(rig.clock.trace(), QStringLiteral("T75@750 S75 T60@600 S60 S180"));
    }
};

QTEST_APPLESS_MAIN(QueuedSenderTest)
#include "queuedsender_test.moc"
