#include "gatedclock.h"
#include "keying/characterfeed.h"
#include "keying/morsesender.h"
#include "keying/sendercontrols.h"
#include "keying/soundposition.h"
#include "keying/threadedkeyer.h"
#include "keying/virtualclock.h"
#include "testlink.h"

#include <QStringList>
#include <QTest>
#include <atomic>
#include <functional>

using keyloft::keying::FedCharacter;
using keyloft::keying::ThreadedKeyer;

namespace {

struct KeyerControls final : keyloft::keying::SenderControls
{
    int speed = 100;
    int pitch = 750;
    int spacing = 1;
    int speedPosition() const override { return speed; }
    int pitchHz() const override { return pitch; }
    int spacingFactor() const override { return spacing; }
};

// A run over a fixed text: "!" joins the next two characters. Each character's work
// writes it to `done`; each request notes where the sound stood when it was made.
class TextFeed final : public keyloft::keying::CharacterFeed
{
public:
    TextFeed(QString text, const keyloft::keying::SoundPosition &sound)
        : m_text(std::move(text)), m_sound(sound)
    {}

    std::optional<FedCharacter> next() override
    {
        askedAt.push_back(m_sound.queuedEnd());
        bool gaps = true;
        while (m_next < m_text.size() && !stop) {
            const QChar ch = m_text.at(m_next++);
            if (ch == QLatin1Char('!')) {
                gaps = false;
                continue;
            }
            FedCharacter fed{ch.unicode(), gaps, {}};
            fed.work.emplace_back([this, ch] { done << QString(ch); });
            return fed;
        }
        return std::nullopt;
    }

    std::atomic<bool> stop = false;
    QStringList done;
    std::vector<std::int64_t> askedAt;

private:
    QString m_text;
    const keyloft::keying::SoundPosition &m_sound;
    qsizetype m_next = 0;
};

struct KeyerRig
{
    KeyerControls controls;
    GatedClock clock;
    TestLink link;
    ThreadedKeyer keyer{controls, clock, clock, link};
    bool ended = false;

    void start(TextFeed &feed)
    {
        keyer.start(feed, [this] { ended = true; });
    }
    bool handleUntilEnded()
    {
        return link.handleUntil([this] { return ended; });
    }
};

// What a sender that keys as it is called sounds for the same text.
QString directTrace(const QString &text, KeyerControls &controls)
{
    keyloft::keying::VirtualClock clock;
    keyloft::keying::MorseSender sender(controls, clock, clock);
    sender.setGapsEnabled(true);
    for (const QChar ch : text) {
        if (ch == QLatin1Char('!'))
            sender.setGapsEnabled(false);
        else
            sender.Send(ch.unicode());
    }
    return GatedClock::traceOf(clock.events());
}

} // namespace

class ThreadedKeyerTest : public QObject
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
        KeyerRig rig;
        rig.controls.spacing = spacing;
        rig.keyer.controlsChanged();
        const QString expected = directTrace(text, rig.controls);
        TextFeed feed(text, rig.clock);
        rig.clock.runFree();
        rig.start(feed);
        QVERIFY(rig.handleUntilEnded());
        QCOMPARE(rig.clock.trace(), expected);
    }

    // start() returns at once, and the keying asks the run for each character itself:
    // a window thread that handles nothing holds nothing up.
    void keying_needsNoWindowThread()
    {
        KeyerRig rig;
        TextFeed feed(QStringLiteral("EEEE"), rig.clock);
        rig.start(feed);
        rig.clock.runFree();
        // "E" is 75 + 75 + 225 ms at speed 100.
        QVERIFY(rig.clock.waitForTrace(12));
        QCOMPARE(rig.clock.trace(), QStringLiteral("T75@750 S75 S225 T75@750 S75 S225 T75@750 S75 "
                                                   "S225 T75@750 S75 S225"));
        QVERIFY(feed.done.isEmpty());
        QVERIFY(rig.handleUntilEnded());
        QCOMPARE(feed.done.join(QString()), QStringLiteral("EEEE"));
    }

    // Each character is asked for when the one before has been keyed, never ahead: an
    // edit a moment before a character's turn is what it sounds.
    void characters_askedForWhenTheirTurnComes()
    {
        KeyerRig rig;
        TextFeed feed(QStringLiteral("TEM"), rig.clock);
        rig.clock.runFree();
        rig.start(feed);
        QVERIFY(rig.handleUntilEnded());
        // T: 225 + 75 + 225; E: 75 + 75 + 225; M: 225 + 75 + 225 + 75 + 225.
        const std::vector<std::int64_t> expected{0, 525, 900, 1725};
        QCOMPARE(feed.askedAt, expected);
    }

    // A character's work is done when the keying begins it, where its mark resolves to
    // its first element; the run's end comes after the last character's work, and the
    // next mark is then the end of the sound.
    void work_doneWhenTheCharacterBegins()
    {
        KeyerRig rig;
        std::optional<std::int64_t> heardAt;
        class MarkingFeed final : public keyloft::keying::CharacterFeed
        {
        public:
            explicit MarkingFeed(std::function<void()> onE) : m_onE(std::move(onE)) {}
            std::optional<FedCharacter> next() override
            {
                if (m_count++ == 0)
                    return FedCharacter{u'T', true, {}}; // 225 + 75 + 225 ms
                if (m_count == 2)
                    return FedCharacter{u'E', true, {m_onE}};
                return std::nullopt;
            }

        private:
            std::function<void()> m_onE;
            int m_count = 0;
        } feed([&] { heardAt = rig.keyer.markPosition(rig.keyer.markNext()); });
        rig.clock.runFree();
        rig.keyer.start(feed, [&] { rig.ended = heardAt.has_value(); });
        QVERIFY(rig.handleUntilEnded());
        QCOMPARE(heardAt, std::optional<std::int64_t>(525));
        QCOMPARE(rig.keyer.markPosition(rig.keyer.markNext()),
                 std::optional<std::int64_t>(525 + 375));
    }

    // A stop the run finds before a character ends the run after the character being
    // keyed, which sounds to its end; no work of a character not keyed is done.
    void stop_endsAfterTheCharacterSounding()
    {
        KeyerRig rig;
        TextFeed feed(QStringLiteral("MTT"), rig.clock);
        rig.start(feed);
        QVERIFY(rig.clock.waitForTrace(1)); // inside M's first dash
        feed.stop = true;
        rig.clock.runFree();
        QVERIFY(rig.handleUntilEnded());
        QCOMPARE(rig.clock.trace(), QStringLiteral("T225@750 S75 T225@750 S75 S225"));
        QCOMPARE(feed.done, QStringList{QStringLiteral("M")});
    }

    // A speed change inside a character gives its rest the slower dot length, read at
    // the next element on the keying thread, as the direct sender does.
    void speedChange_readAtTheNextElement()
    {
        KeyerRig rig;
        TextFeed feed(QStringLiteral("I"), rig.clock);
        rig.start(feed);
        QVERIFY(rig.clock.waitForTrace(1)); // inside the first dot
        rig.controls.speed = 130;
        rig.controls.pitch = 600;
        rig.keyer.SpeedTChange();
        QCOMPARE(rig.keyer.DotLength(), 60);
        rig.clock.runFree();
        QVERIFY(rig.handleUntilEnded());
        QCOMPARE(rig.clock.trace(), QStringLiteral("T75@750 S75 T60@600 S60 S180"));
    }
};

QTEST_APPLESS_MAIN(ThreadedKeyerTest)
#include "threadedkeyer_test.moc"
