// When the screen shows a change: at once without sound, otherwise when the sound
// queued at the moment of the change is heard, in the order the changes were made.
#include "app/textarea/soundfollower.h"

#include <QTest>
#include <map>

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

// Marks as a sender that queues ahead gives them: the next mark, or one set while a
// character's deferred work runs, and the positions the keying has reached.
struct ScriptedMarks final : keyloft::keying::SoundMarks
{
    std::uint64_t next = 0;
    std::map<std::uint64_t, std::int64_t> reached;
    std::uint64_t markNext() const override { return next; }
    std::optional<std::int64_t> markPosition(std::uint64_t mark) const override
    {
        const auto found = reached.find(mark);
        return found == reached.end() ? std::nullopt : std::optional(found->second);
    }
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
    void marks_waitForTheKeyingAndKeepTheOrderHeard();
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

// With marks, a change waits until the keying reaches its character; one made for a
// character just begun is shown before one made earlier for the sound after it.
void SoundFollowerTest::marks_waitForTheKeyingAndKeepTheOrderHeard()
{
    ScriptedSound sound;
    ScriptedMarks marks;
    SoundFollower follower;
    follower.follow(&sound, &marks);
    QStringList shown;

    marks.next = 8; // the run has queued up to character 7; its end comes after it
    follower.atNextSound([&] { shown << "end"; });
    QVERIFY(follower.willWait());
    QCOMPARE(follower.nextDue(), std::nullopt);
    // Character 7 begins at 500; its work (selecting it) is done under its mark.
    marks.reached[7] = 500;
    marks.next = 7;
    follower.atNextSound([&] { shown << "7"; });
    QCOMPARE(follower.nextDue(), std::optional<std::int64_t>(500));
    sound.heard = 500;
    follower.showDue();
    QCOMPARE(shown, QStringList{"7"});
    // The keying has run out at 900: the end is shown when that is heard.
    marks.reached[8] = 900;
    follower.showDue();
    QCOMPARE(follower.nextDue(), std::optional<std::int64_t>(900));
    sound.heard = 900;
    follower.showDue();
    QCOMPARE(shown, QStringList({"7", "end"}));
}
