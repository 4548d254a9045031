// The course's core: its orders, the draw of a lesson, how long a text sounds and the
// verdict on a checked copy.
#include "keying/standardsender.h"
#include "keying/virtualclock.h"
#include "practice/characterpattern.h"
#include "practice/copycheck.h"
#include "practice/courselesson.h"
#include "practice/courseorder.h"
#include "practice/courseverdict.h"
#include "practice/lessonplayer.h"
#include "scriptedrandom.h"
#include "testlink.h"

#include <QHash>
#include <QTest>
#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <vector>

using keyloft::practice::checkCopy;
using keyloft::practice::CourseLesson;
using keyloft::practice::CourseOrder;
using keyloft::practice::CourseVerdict;

namespace {

QHash<QChar, int> countCharacters(const QString &text)
{
    QHash<QChar, int> counts;
    for (const QChar ch : text) {
        if (ch != u' ')
            ++counts[ch];
    }
    return counts;
}

CourseLesson lessonOf(int number, int minutes = 1, bool randomLengths = false)
{
    CourseLesson lesson;
    lesson.order = CourseOrder::lcwo();
    lesson.lesson = number;
    lesson.minutes = minutes;
    lesson.randomGroupLengths = randomLengths;
    return lesson;
}

// A lesson played to its end, as the window's event loop (link) delivers it.
struct PlayedLesson
{
    std::optional<keyloft::practice::LessonPlayer::Sounded> sounded;

    void play(keyloft::practice::LessonPlayer &player, const CourseLesson &lesson,
              const QString &text)
    {
        sounded.reset();
        player.play(lesson, text, [this](const auto &ended) { sounded = ended; });
    }
    bool ended() const { return sounded.has_value(); }
};

// The tones on a virtual clock.
int tonesOn(const keyloft::keying::VirtualClock &clock)
{
    const auto &segments = clock.segments();
    return int(
        std::count_if(segments.begin(), segments.end(), [](const auto &s) { return s.tone; }));
}

// A clock that keys in real time, as a sound path does: it records each element on a
// virtual clock with the thread that keyed it, and holds the keying after its
// holdAfterTone'th tone until the test lets it go (5 s at most).
class RealTimeClock final : public keyloft::keying::SampleClock
{
public:
    explicit RealTimeClock(int holdAfterTone = 0) : m_holdAfterTone(holdAfterTone) {}
    int sampleRate() const override { return m_record.sampleRate(); }
    bool keysInRealTime() const override { return true; }
    void playToneSamples(int freqHz, std::int64_t samples) override
    {
        std::unique_lock lock(m_mutex);
        m_threads.insert(std::this_thread::get_id());
        m_record.playToneSamples(freqHz, samples);
        if (++m_tones == m_holdAfterTone) {
            m_held = true;
            // Not for ever: keyed on the test's own thread, nothing would let it go.
            m_changed.wait_for(lock, std::chrono::seconds(5), [this] { return !m_held; });
        }
    }
    void keepSilenceSamples(std::int64_t samples) override
    {
        const std::lock_guard lock(m_mutex);
        m_threads.insert(std::this_thread::get_id());
        m_record.keepSilenceSamples(samples);
    }
    bool isHeld() const
    {
        const std::lock_guard lock(m_mutex);
        return m_held;
    }
    void letGo()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_held = false;
        }
        m_changed.notify_all();
    }
    // Once the keying has ended.
    const keyloft::keying::VirtualClock &record() const { return m_record; }
    const std::set<std::thread::id> &threads() const { return m_threads; }

private:
    const int m_holdAfterTone;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    keyloft::keying::VirtualClock m_record;
    std::set<std::thread::id> m_threads;
    int m_tones = 0;
    bool m_held = false;
};

// The segments with each run of silences joined into one: keyed in pieces or whole,
// the same time line.
std::vector<keyloft::keying::SampleSegment>
joinedSilences(const std::vector<keyloft::keying::SampleSegment> &segments)
{
    std::vector<keyloft::keying::SampleSegment> joined;
    for (const keyloft::keying::SampleSegment &segment : segments) {
        if (!segment.tone && !joined.empty() && !joined.back().tone)
            joined.back().length += segment.length;
        else
            joined.push_back(segment);
    }
    return joined;
}

} // namespace

class CourseTest : public QObject
{
    Q_OBJECT

private slots:
    // The built-in order is whole and every character of it can be sounded.
    void lcwoOrder_everyCharacterSoundableOnce()
    {
        const QString &order = CourseOrder::lcwo();
        QCOMPARE(order.size(), 41);
        QVERIFY(order.startsWith(QStringLiteral("KMURES")));
        const CourseOrder::Parsed parsed = CourseOrder::parse(order);
        QVERIFY2(parsed.error.isEmpty(), qPrintable(parsed.error));
        QCOMPARE(parsed.characters, order);
        for (QChar c = u'A'; c <= u'Z'; c = QChar(c.unicode() + 1))
            QVERIFY(order.contains(c));
        for (QChar c = u'0'; c <= u'9'; c = QChar(c.unicode() + 1))
            QVERIFY(order.contains(c));
    }

    void ownOrder_parsed_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("characters");
        QTest::addColumn<QString>("error");
        QTest::newRow("capitals") << "KMR"
                                  << "KMR"
                                  << "";
        QTest::newRow("lower case and blanks") << " k m\tr 5 ? "
                                               << "KMR5?"
                                               << "";
        QTest::newRow("accented capital") << "ÉE"
                                          << "ÉE"
                                          << "";
        QTest::newRow("not soundable") << "KM#"
                                       << ""
                                       << "\"#\" cannot be sounded";
        QTest::newRow("lower-case accented is not sounded") << "Eé"
                                                            << ""
                                                            << "\"é\" cannot be sounded";
        QTest::newRow("twice, case aside") << "KMk"
                                           << ""
                                           << "\"K\" comes twice";
        QTest::newRow("one character") << "K"
                                       << "K"
                                       << "An order needs two characters at least";
        QTest::newRow("empty") << ""
                               << ""
                               << "An order needs two characters at least";
    }
    void ownOrder_parsed()
    {
        QFETCH(QString, line);
        QFETCH(QString, characters);
        QFETCH(QString, error);
        const CourseOrder::Parsed parsed = CourseOrder::parse(line);
        QCOMPARE(parsed.error, error);
        if (error.isEmpty() || !characters.isEmpty())
            QCOMPARE(parsed.characters, characters);
    }

    // Lesson n uses the first n + 1 characters; out-of-range settings are brought in.
    void lesson_charactersAndRanges()
    {
        CourseLesson lesson = lessonOf(1);
        QCOMPARE(lesson.characters(), QStringLiteral("KM"));
        QCOMPARE(lesson.newest(), QChar(u'M'));
        lesson.lesson = 7;
        QCOMPARE(lesson.characters(), QStringLiteral("KMURESNA"));
        QCOMPARE(lesson.lastLesson(), 40);

        lesson.lesson = 99;
        lesson.minutes = 0;
        lesson.characterWpm = 100;
        lesson.effectiveWpm = 80;
        const CourseLesson c = lesson.clamped();
        QCOMPARE(c.lesson, 40);
        QCOMPARE(c.characters(), CourseOrder::lcwo());
        QCOMPARE(c.minutes, CourseLesson::kMinMinutes);
        QCOMPARE(c.characterWpm, CourseLesson::kMaxWpm);
        QCOMPARE(c.effectiveWpm, CourseLesson::kMaxWpm);
        lesson.lesson = 0;
        lesson.minutes = 11;
        QCOMPARE(lesson.clamped().lesson, 1);
        QCOMPARE(lesson.clamped().minutes, CourseLesson::kMaxMinutes);
    }

    // A lesson draws only its own characters, in groups of the length chosen, ends in
    // a break, lasts its minutes in standard timing, and sends its newest character at
    // least as often as any other, whatever the draws.
    void drawLesson_ownCharactersGroupsLengthAndNewest_data()
    {
        QTest::addColumn<int>("lessonNumber");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<bool>("randomLengths");
        QTest::addColumn<int>("seed");
        QTest::newRow("lesson 1, two minutes") << 1 << 2 << false << 1;
        QTest::newRow("lesson 7, random lengths") << 7 << 1 << true << 2;
        QTest::newRow("lesson 25, ten minutes") << 25 << 10 << false << 3;
        QTest::newRow("last lesson, random lengths") << 40 << 3 << true << 4;
    }
    void drawLesson_ownCharactersGroupsLengthAndNewest()
    {
        QFETCH(int, lessonNumber);
        QFETCH(int, minutes);
        QFETCH(bool, randomLengths);
        QFETCH(int, seed);
        const CourseLesson lesson = lessonOf(lessonNumber, minutes, randomLengths);
        ScriptedRandom random;
        for (int i = 0; i < seed; ++i)
            random.draw(2);
        const QString text = drawLessonText(lesson, random);

        QVERIFY(text.endsWith(u' '));
        const QStringList groups = text.split(u' ', Qt::SkipEmptyParts);
        for (const QString &group : groups) {
            if (randomLengths)
                QVERIFY(group.size() >= 2 && group.size() <= 7);
            else
                QCOMPARE(group.size(), 5);
        }
        const QHash<QChar, int> counts = countCharacters(text);
        for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
            QVERIFY2(lesson.characters().contains(it.key()), qPrintable(QString(it.key())));
            QVERIFY2(counts.value(lesson.newest()) >= it.value(),
                     qPrintable(QStringLiteral("%1 sent %2 times, newest %3 times")
                                    .arg(it.key())
                                    .arg(it.value())
                                    .arg(counts.value(lesson.newest()))));
        }
        // The sound lasts the minutes, and not a group (20 s at most) longer.
        keyloft::keying::VirtualClock clock;
        clock.setSampleRate(1000);
        keyloft::keying::StandardSender sender(
            {double(lesson.characterWpm), double(lesson.effectiveWpm)}, clock);
        for (const QChar ch : text)
            sender.send(ch.unicode());
        QVERIFY(clock.nowSamples() >= std::int64_t(minutes) * 60000);
        QVERIFY(clock.nowSamples() < std::int64_t(minutes) * 60000 + 20000);
    }

    // Even draws that never pick the newest character leave it sent as often as any.
    void drawLesson_newestFavouredAgainstTheDraws()
    {
        CourseLesson lesson = lessonOf(3);
        ScriptedRandom random;
        random.script = QList<int>(400, 0); // always the first character
        const QString text = drawLessonText(lesson, random);
        const QHash<QChar, int> counts = countCharacters(text);
        QVERIFY(counts.value(u'R') >= counts.value(u'K'));
        QVERIFY(counts.value(u'R') > 0);
    }

    // The player sounds exactly what the standard sender sounds, and reports what it
    // sent. On a clock that only records it keys on the window thread, a character each
    // time the event loop comes round, so that the window's events are handled between
    // any two characters: play() returns before anything sounds.
    void player_soundsTheLessonWithEventsBetween()
    {
        CourseLesson lesson = lessonOf(1);
        lesson.pitchHz = 600;
        const QString text = QStringLiteral("KMKMM  MMKKM \nKK");
        keyloft::keying::VirtualClock straight;
        keyloft::keying::StandardSender sender({20.0, 10.0}, straight);
        sender.setPitch(600);
        for (const QChar ch : text)
            sender.send(ch.unicode());
        sender.finish();

        keyloft::keying::VirtualClock clock;
        TestLink link;
        keyloft::practice::LessonPlayer player(clock, link);
        PlayedLesson played;
        played.play(player, lesson, text);
        QVERIFY(player.isPlaying());
        QCOMPARE(clock.nowSamples(), std::int64_t{0});
        int turns = 0;
        while (!played.ended() && link.hasPosted()) {
            const int before = tonesOn(clock);
            link.waitForEvents();
            ++turns;
            // K, the longest character here, is three tones.
            QVERIFY(tonesOn(clock) - before <= 3);
        }
        QVERIFY(played.ended());
        QVERIFY(!player.isPlaying());
        QVERIFY(turns > int(text.size()));
        QCOMPARE(played.sounded->sent, QStringLiteral("KMKMM MMKKM KK"));
        QVERIFY(!played.sounded->stoppedEarly);
        QCOMPARE(clock.segments(), straight.segments());
        QCOMPARE(played.sounded->lastToneEnd, sender.lastToneEnd());
    }

    // A stop takes effect before the next character; what sounded is what was sent.
    void player_stopsBeforeTheNextCharacter()
    {
        keyloft::keying::VirtualClock clock;
        TestLink link;
        keyloft::practice::LessonPlayer player(clock, link);
        PlayedLesson played;
        played.play(player, lessonOf(1), QStringLiteral("KM KM"));
        // K is three tones, M two: stop once the second character has sounded.
        QVERIFY(link.handleUntil([&] { return tonesOn(clock) == 5 || played.ended(); }));
        player.requestStop();
        QVERIFY(link.handleUntil([&] { return played.ended(); }));
        QCOMPARE(played.sounded->sent, QStringLiteral("KM"));
        QCOMPARE(tonesOn(clock), 5);
        QVERIFY(!player.isPlaying());
        QVERIFY(played.sounded->stoppedEarly);

        // A stop once the last character has sounded leaves nothing unsent: the lesson
        // was heard whole. A play after that starts afresh.
        keyloft::keying::VirtualClock second;
        keyloft::practice::LessonPlayer whole(second, link);
        played.play(whole, lessonOf(1), QStringLiteral("KM  "));
        QVERIFY(link.handleUntil([&] { return tonesOn(second) == 5 || played.ended(); }));
        whole.requestStop();
        QVERIFY(link.handleUntil([&] { return played.ended(); }));
        QCOMPARE(played.sounded->sent, QStringLiteral("KM"));
        QVERIFY(!played.sounded->stoppedEarly);
        played.play(player, lessonOf(1), QStringLiteral("KM"));
        QVERIFY(link.handleUntil([&] { return played.ended(); }));
        QCOMPARE(played.sounded->sent, QStringLiteral("KM"));
        QVERIFY(!played.sounded->stoppedEarly);
    }

    // One lesson or silence at a time: one asked for while another is keyed begins once
    // that has ended, in the order asked; so does one that an end asks for, as the
    // drill asks for its character at the end of its pause.
    void player_keysOneThingAtATime()
    {
        keyloft::keying::VirtualClock clock;
        TestLink link;
        keyloft::practice::LessonPlayer player(clock, link);
        QStringList ended;
        player.keepSilence(100, [&] {
            ended << QStringLiteral("pause");
            player.play(lessonOf(1), QStringLiteral("M"),
                        [&](const auto &sounded) { ended << sounded.sent; });
        });
        player.play(lessonOf(1), QStringLiteral("K"),
                    [&](const auto &sounded) { ended << sounded.sent; });
        QVERIFY(player.isPlaying());
        QVERIFY(link.handleUntil([&] { return ended.size() == 3; }));
        QCOMPARE(ended, QStringList({"pause", "K", "M"}));
        QVERIFY(!player.isPlaying());
        // The pause, then K (dash dot dash) and M (dash dash) at 20 wpm: 60 ms a dot.
        const std::vector<keyloft::keying::SampleSegment> joined = joinedSilences(clock.segments());
        QVERIFY(!joined.front().tone);
        QCOMPARE(joined.front().length, std::int64_t{4800});
        std::vector<std::int64_t> tones;
        for (const keyloft::keying::SampleSegment &segment : joined) {
            if (segment.tone)
                tones.push_back(segment.length);
        }
        QCOMPARE(tones, std::vector<std::int64_t>({8640, 2880, 8640, 8640, 8640}));
    }

    // On a clock that keys in real time the lesson is keyed on a thread of its own while
    // this thread's events go on: it is stopped here while the keying is held after the
    // second character, and its end is told here. It keys the same time line as on this
    // thread. Gone while it sounds, the player tells no end of it.
    void player_keysOnItsOwnThreadWhereTheClockKeysInRealTime()
    {
        // K is three tones, M two.
        RealTimeClock clock(5);
        TestLink link;
        keyloft::practice::LessonPlayer player(clock, link);
        PlayedLesson played;
        played.play(player, lessonOf(1), QStringLiteral("KM KM"));
        QTRY_VERIFY_WITH_TIMEOUT(clock.isHeld(), 5000);
        QVERIFY(player.isPlaying());
        player.requestStop();
        clock.letGo();
        QVERIFY(link.handleUntil([&] { return played.ended(); }));
        QCOMPARE(played.sounded->sent, QStringLiteral("KM"));
        QVERIFY(!player.isPlaying());
        QCOMPARE(clock.threads().size(), std::size_t{1});
        QVERIFY(!clock.threads().contains(std::this_thread::get_id()));

        keyloft::keying::VirtualClock here;
        keyloft::practice::LessonPlayer herePlayer(here, link);
        PlayedLesson heardHere;
        heardHere.play(herePlayer, lessonOf(1), QStringLiteral("KM"));
        QVERIFY(link.handleUntil([&] { return heardHere.ended(); }));
        QCOMPARE(joinedSilences(clock.record().segments()), joinedSilences(here.segments()));
        QCOMPARE(played.sounded->lastToneEnd, heardHere.sounded->lastToneEnd);

        // A silence alone, keyed there too, to the sample.
        bool silent = false;
        player.keepSilence(800, [&] { silent = true; });
        QVERIFY(link.handleUntil([&] { return silent; }));
        QCOMPARE(clock.record().segments().back().length, std::int64_t{48000 * 8 / 10});
        QVERIFY(!clock.threads().contains(std::this_thread::get_id()));

        RealTimeClock closing;
        bool toldAfterClosing = false;
        {
            keyloft::practice::LessonPlayer going(closing, link);
            going.play(lessonOf(1), QStringLiteral("KMKMKMKMKM"),
                       [&](const auto &) { toldAfterClosing = true; });
        }
        while (link.hasPosted())
            link.waitForEvents();
        QVERIFY(!toldAfterClosing);
    }

    // A character's dots and dashes, drawn for the eye and spoken for a screen reader;
    // nothing for what has no sound of its own.
    void characterPattern_drawnAndSpoken_data()
    {
        QTest::addColumn<QChar>("character");
        QTest::addColumn<QString>("drawn");
        QTest::addColumn<QString>("spoken");
        QTest::newRow("U") << QChar(u'U') << QString::fromUtf8("· · −") << "dot dot dash";
        QTest::newRow("k, in lower case")
            << QChar(u'k') << QString::fromUtf8("− · −") << "dash dot dash";
        QTest::newRow("5") << QChar(u'5') << QString::fromUtf8("· · · · ·")
                           << "dot dot dot dot dot";
        QTest::newRow("=") << QChar(u'=') << QString::fromUtf8("− · · · −")
                           << "dash dot dot dot dash";
        QTest::newRow("blank") << QChar(u' ') << ""
                               << "";
        QTest::newRow("no code") << QChar(u'#') << ""
                                 << "";
    }
    void characterPattern_drawnAndSpoken()
    {
        QFETCH(QChar, character);
        QFETCH(QString, drawn);
        QFETCH(QString, spoken);
        QCOMPARE(keyloft::practice::drawnPattern(character), drawn);
        QCOMPARE(keyloft::practice::spokenPattern(character), spoken);
    }

    // The length a window shows before a text sounds is the length the player keys:
    // "PARIS " lasts a minute over the effective speed, blanks and line ends make one
    // word gap, a text without a final break ends on a letter gap, and characters the
    // code table lacks take no time. A NaN length is checked against the player alone.
    void soundingSeconds_asThePlayerKeysIt_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("characterWpm");
        QTest::addColumn<int>("effectiveWpm");
        QTest::addColumn<double>("seconds");
        QTest::newRow("PARIS at 20") << "PARIS " << 20 << 20 << 3.0;
        QTest::newRow("PARIS at 20, effective 10") << "PARIS PARIS " << 20 << 10 << 12.0;
        QTest::newRow("small letters, a line end") << "paris\n" << 20 << 20 << 3.0;
        QTest::newRow("a run of breaks is one") << "PARIS \n  " << 20 << 20 << 3.0;
        // 50 dots less the word gap's 7, plus the letter gap's 3.
        QTest::newRow("no final break") << "PARIS" << 20 << 20 << 46 * 0.06;
        QTest::newRow("silent characters") << "PA#RIS~ " << 20 << 20 << 3.0;
        QTest::newRow("nothing") << "" << 20 << 10 << 0.0;
        QTest::newRow("a contact's over")
            << "DL1ABC DE G4XYZ/P = UR RST 599 5NN = NAME JOHN = HW? K\nCQ TEST 73 !AR " << 25 << 12
            << qQNaN();
    }
    void soundingSeconds_asThePlayerKeysIt()
    {
        QFETCH(QString, text);
        QFETCH(int, characterWpm);
        QFETCH(int, effectiveWpm);
        QFETCH(double, seconds);
        CourseLesson lesson = lessonOf(1);
        lesson.characterWpm = characterWpm;
        lesson.effectiveWpm = effectiveWpm;
        const double length = keyloft::practice::soundingSeconds(lesson, text);
        if (!qIsNaN(seconds))
            QVERIFY2(qAbs(length - seconds) < 1e-9, qPrintable(QString::number(length, 'g', 12)));

        keyloft::keying::VirtualClock clock;
        TestLink link;
        keyloft::practice::LessonPlayer player(clock, link);
        PlayedLesson played;
        played.play(player, lesson, text);
        QVERIFY(link.handleUntil([&] { return played.ended(); }));
        QVERIFY2(
            qAbs(double(clock.nowSamples()) - length * clock.sampleRate()) <= 1.0,
            qPrintable(QStringLiteral("%1 samples for %2 s").arg(clock.nowSamples()).arg(length)));
    }

    // A score of 90 % passes to the next lesson; below, the same again with the
    // characters of most errors. Guesses count against the score, and a lesson stopped
    // early never passes. An empty copy is not kept.
    void verdict_data()
    {
        QTest::addColumn<int>("lessonNumber");
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QString>("copy");
        QTest::addColumn<bool>("stoppedEarly");
        QTest::addColumn<bool>("passed");
        QTest::addColumn<int>("next");
        QTest::addColumn<QString>("mostErrors");
        QTest::addColumn<bool>("keep");
        QTest::newRow("all right") << 1 << "KMKMK MKMKM "
                                   << "kmkmk mkmkm" << false << true << 2 << "" << true;
        QTest::newRow("exactly 90 %") << 1 << "KMKMK MKMKM "
                                      << "kmkmk mkmkk" << false << true << 2 << "M" << true;
        QTest::newRow("80 % stays") << 2 << "KMUKM UMKUK "
                                    << "kmukm umkmm" << false << false << 2 << "UK" << true;
        QTest::newRow("most errors first, three at most")
            << 4 << "KMURE KMURE "
            << "k" << false << false << 4 << "ERU" << true;
        QTest::newRow("last lesson stays the last") << 40 << "KMKMK "
                                                    << "kmkmk" << false << true << 40 << "" << true;
        QTest::newRow("one extra still passes: 10 of 11")
            << 1 << "KMKMK MKMKM "
            << "kmkmk mkmkmk" << false << true << 2 << "" << true;
        QTest::newRow("every character sent, buried in guesses")
            << 1 << "KMKMK MKMKM "
            << "kmkmkmkmkmkmkmkmkmkmkmkmkmkmkmkmkmkmkmkmkm" << false << false << 1 << "" << true;
        QTest::newRow("stopped early, all copied right")
            << 4 << "KMURE K"
            << "kmure k" << true << false << 4 << "" << true;
        QTest::newRow("stopped early, nothing copied")
            << 4 << "KMU"
            << " " << true << false << 4 << "UMK" << false;
        QTest::newRow("nothing copied") << 1 << "KMKMK "
                                        << "" << false << false << 1 << "KM" << false;
    }
    void verdict()
    {
        QFETCH(int, lessonNumber);
        QFETCH(QString, sent);
        QFETCH(QString, copy);
        QFETCH(bool, stoppedEarly);
        QFETCH(bool, passed);
        QFETCH(int, next);
        QFETCH(QString, mostErrors);
        QFETCH(bool, keep);
        const CourseVerdict verdict =
            judgeLesson(lessonOf(lessonNumber), checkCopy(sent, copy), stoppedEarly);
        QCOMPARE(verdict.passed, passed);
        QCOMPARE(verdict.stopped, stoppedEarly);
        QCOMPARE(verdict.nextLesson, next);
        QCOMPARE(verdict.mostErrors, mostErrors);
        QCOMPARE(verdict.keep, keep);
    }
};

QTEST_GUILESS_MAIN(CourseTest)
#include "course_test.moc"
