// When the screen shows a change: at once without sound, otherwise when the sound
// queued at the moment of the change is heard, in the order the changes were made.
#include "app/textarea/soundfollower.h"

#include <QTest>

using keyloft::app::SoundFollower;

namespace {

// A sound whose queue and audible position the test sets by hand.
struct ScriptedSound final : keyloft::keying::SoundPosition
{
    std::int64_t queued = 0;
    std::int64_t heard = 0;
    int sampleRate() const override { return 1000; } // one sample per ms
    std::int64_t queuedEnd() const override { return queued; }
    std::int64_t audiblePosition() const override { return heard; }
};

} // namespace

class SoundFollowerTest : public QObject
{
    Q_OBJECT

private slots:
    void withoutSound_showsAtOnce();
    void showsEachChangeWhenItsSoundIsHeard();
    void nothingQueuedAhead_showsAtOnce();
    void waitingChange_keepsLaterOnesBehindIt();
    void eventLoop_showsDueChangesByTimer();
};

void SoundFollowerTest::withoutSound_showsAtOnce()
{
    SoundFollower follower;
    int shown = 0;
    follower.atNextSound([&] { ++shown; });
    QCOMPARE(shown, 1);
    QVERIFY(!follower.willWait());
    QCOMPARE(follower.nextDue(), std::nullopt);
}

void SoundFollowerTest::showsEachChangeWhenItsSoundIsHeard()
{
    ScriptedSound sound;
    SoundFollower follower;
    follower.follow(&sound);
    QStringList shown;
    int batches = 0;
    QObject::connect(&follower, &SoundFollower::shown, [&] { ++batches; });

    sound.queued = 300;
    follower.atNextSound([&] { shown << "A"; });
    sound.queued = 600;
    follower.atNextSound([&] { shown << "B"; });
    QVERIFY(shown.isEmpty());
    QCOMPARE(follower.nextDue(), std::optional<std::int64_t>(300));

    sound.heard = 299;
    follower.showDue();
    QVERIFY(shown.isEmpty());
    sound.heard = 300;
    follower.showDue();
    QCOMPARE(shown, QStringList{"A"});
    QCOMPARE(follower.nextDue(), std::optional<std::int64_t>(600));
    sound.heard = 900;
    follower.showDue();
    QCOMPARE(shown, QStringList({"A", "B"}));
    QCOMPARE(batches, 2);
    QVERIFY(!follower.isPending());
}

void SoundFollowerTest::nothingQueuedAhead_showsAtOnce()
{
    ScriptedSound sound;
    sound.queued = 500;
    sound.heard = 500;
    SoundFollower follower;
    follower.follow(&sound);
    bool shown = false;
    QVERIFY(!follower.willWait());
    follower.atNextSound([&] { shown = true; });
    QVERIFY(shown);
}

void SoundFollowerTest::waitingChange_keepsLaterOnesBehindIt()
{
    ScriptedSound sound;
    SoundFollower follower;
    follower.follow(&sound);
    QStringList shown;
    sound.queued = 100;
    follower.atNextSound([&] { shown << "first"; });
    // The sound has caught up with the queue, yet the change before still waits: the
    // later one may not overtake it.
    sound.heard = 50;
    sound.queued = 50;
    QVERIFY(follower.willWait());
    follower.atNextSound([&] { shown << "second"; });
    QVERIFY(shown.isEmpty());
    sound.heard = 100;
    follower.showDue();
    QCOMPARE(shown, QStringList({"first", "second"}));

    // showAll shows whatever still waits, in order.
    sound.queued = 1000;
    follower.atNextSound([&] { shown << "third"; });
    follower.showAll();
    QCOMPARE(shown.last(), QStringLiteral("third"));
}

void SoundFollowerTest::eventLoop_showsDueChangesByTimer()
{
    ScriptedSound sound;
    SoundFollower follower;
    follower.follow(&sound);
    bool shown = false;
    sound.queued = 30;
    follower.atNextSound([&] { shown = true; });
    QVERIFY(!shown);
    // The sound moves on while the event loop runs; the timer wakes the follower.
    sound.heard = 30;
    QTRY_VERIFY_WITH_TIMEOUT(shown, 2000);
}

QTEST_GUILESS_MAIN(SoundFollowerTest)
#include "soundfollower_test.moc"
