// Head copy in the core: what the voice says for a group or word, and where a lesson
// puts it: after the group's last tone and the delay, before the gap to the next, the
// Morse around it keyed as without it.
#include "countingvoice.h"
#include "keying/standardsender.h"
#include "keying/virtualclock.h"
#include "practice/courselesson.h"
#include "practice/headcopy.h"
#include "practice/lessonplayer.h"
#include "runrig.h"
#include "testlink.h"

#include <QTest>
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using keyloft::keying::SampleSegment;
using keyloft::keying::VirtualClock;
using keyloft::practice::CourseLesson;
using keyloft::practice::HeadCopy;
using keyloft::practice::LessonPlayer;
using keyloft::practice::SpokenStyle;

namespace {

std::shared_ptr<keyloft::speech::SpeechRenderer> countingRenderer(bool missing = false)
{
    return CountingVoice::renderer(missing);
}

CourseLesson lessonAt20(int effectiveWpm)
{
    CourseLesson lesson;
    lesson.order = QStringLiteral("KMRSUAPTLOWI.NJEF0Y,VG5/Q9ZH38B?427C1D6X");
    lesson.characterWpm = 20;
    lesson.effectiveWpm = effectiveWpm;
    return lesson;
}

// The lesson as the player keys it on a virtual clock, with or without head copy.
struct KeyedLesson
{
    std::vector<SampleSegment> segments;
    LessonPlayer::Sounded sounded;
};
KeyedLesson keyLesson(const QString &text, const std::optional<HeadCopy> &headCopy,
                      keyloft::speech::SpeechRenderer *voice, bool stopAfterFirstGroup = false)
{
    VirtualClock clock;
    TestLink link;
    LessonPlayer player(clock, link);
    player.setVoice(voice);
    std::optional<LessonPlayer::Sounded> sounded;
    player.play(
        lessonAt20(10), text, [&](const auto &ended) { sounded = ended; }, headCopy);
    if (stopAfterFirstGroup) {
        link.handleUntil([&] {
            return std::any_of(clock.segments().begin(), clock.segments().end(),
                               [](const SampleSegment &s) { return s.clip; }) ||
                   sounded;
        });
        player.requestStop();
    }
    link.handleUntil([&] { return sounded.has_value(); });
    return {clock.segments(), sounded.value_or(LessonPlayer::Sounded{})};
}

// The segments with the clips and their leads taken out and each run of silences
// joined into one: the Morse alone.
std::vector<SampleSegment> morseOnly(const std::vector<SampleSegment> &segments,
                                     const std::vector<std::size_t> &clips, std::int64_t lead)
{
    std::vector<SampleSegment> morse;
    std::int64_t removed = 0;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        SampleSegment segment = segments[i];
        if (segment.clip) {
            removed += segment.length;
            continue;
        }
        // The lead before a clip; one of another length stays, to be told apart.
        if (std::find(clips.begin(), clips.end(), i + 1) != clips.end() && !segment.tone &&
            segment.length == lead) {
            removed += segment.length;
            continue;
        }
        segment.start -= removed;
        if (!segment.tone && !morse.empty() && !morse.back().tone)
            morse.back().length += segment.length;
        else
            morse.push_back(segment);
    }
    return morse;
}

std::vector<SampleSegment> silencesJoined(const std::vector<SampleSegment> &segments)
{
    return morseOnly(segments, {}, 0);
}

} // namespace

class HeadCopyTest : public QObject
{
    Q_OBJECT

private slots:
    void spokenForm_spelledOrSaid_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<bool>("words");
        QTest::addColumn<QString>("spoken");
        QTest::newRow("a group") << "KMKMK" << false << "K M K M K";
        QTest::newRow("small letters, digits and a slash")
            << "k1abc/p" << false << "K 1 A B C slash P";
        QTest::newRow("a common word, said whole") << "the" << true << "the";
        QTest::newRow("a common word in capitals") << "HOUSE" << true << "house";
        QTest::newRow("a common word spelled, as groups are") << "THE" << false << "T H E";
        QTest::newRow("no word: spelled") << "qth" << true << "Q T H";
        QTest::newRow("a sign joined") << "!ar" << true << "A R";
        QTest::newRow("marks by their names")
            << "=?.," << false << "equals question mark period comma";
        QTest::newRow("an accented capital") << QString::fromUtf8("Ä") << false << "A umlaut";
        QTest::newRow("without code, unsaid") << "R#S~" << false << "R S";
        QTest::newRow("nothing to say") << "#~" << false << "";
    }
    void spokenForm_spelledOrSaid()
    {
        QFETCH(QString, word);
        QFETCH(bool, words);
        QFETCH(QString, spoken);
        QCOMPARE(QString::fromStdString(keyloft::practice::spokenForm(
                     word, words ? SpokenStyle::Words : SpokenStyle::Spelled)),
                 spoken);
    }

    // Each group's spoken form follows its last tone after the delay, heard in a pause
    // of its own: taken out with its lead, what is left is the lesson as keyed without
    // head copy, tone for tone and gap for gap. A group with nothing to say (a
    // character without code) gets no pause.
    void lesson_speaksEachGroupInAPauseOfItsOwn_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("delayMs");
        QTest::addColumn<int>("spoken");
        QTest::newRow("groups and a line end") << "KMKMK MMKKM\nKKMMK " << 500 << 3;
        QTest::newRow("no break at the end, a long delay") << "KM MK" << 2000 << 2;
        QTest::newRow("a group of nothing to say") << "KM ## MK " << 100 << 2;
    }
    void lesson_speaksEachGroupInAPauseOfItsOwn()
    {
        QFETCH(QString, text);
        QFETCH(int, delayMs);
        QFETCH(int, spoken);
        const auto voice = countingRenderer();
        HeadCopy headCopy;
        headCopy.delayMs = delayMs;
        const KeyedLesson plain = keyLesson(text, std::nullopt, voice.get());
        const KeyedLesson speaking = keyLesson(text, headCopy, voice.get());

        std::vector<std::size_t> clips;
        for (std::size_t i = 0; i < speaking.segments.size(); ++i) {
            if (!speaking.segments[i].clip)
                continue;
            clips.push_back(i);
            // Right after a tone: the lead, then the spoken form.
            QVERIFY(i >= 2 && speaking.segments[i - 2].tone);
        }
        QCOMPARE(int(clips.size()), spoken);
        const std::int64_t lead = std::int64_t{48000} * delayMs / 1000;
        QCOMPARE(morseOnly(speaking.segments, clips, lead), silencesJoined(plain.segments));
        QCOMPARE(speaking.sounded.sent, plain.sounded.sent);
        // Where the last tone ends on the time line, spoken forms before it counted.
        std::int64_t lastToneEnd = 0;
        for (const SampleSegment &segment : speaking.segments) {
            if (segment.tone)
                lastToneEnd = segment.start + segment.length;
        }
        QCOMPARE(speaking.sounded.lastToneEnd, lastToneEnd);
    }

    // Without a voice, or stopped in the middle, nothing is said that should not be:
    // the lesson sounds as without head copy, and the group cut short is not spoken.
    void lesson_missingVoiceOrStopped_saysNothingAmiss()
    {
        const QString text = QStringLiteral("KMKMK MMKKM ");
        const KeyedLesson plain = keyLesson(text, std::nullopt, nullptr);
        const auto missing = countingRenderer(true);
        QCOMPARE(keyLesson(text, HeadCopy{}, missing.get()).segments, plain.segments);
        QCOMPARE(keyLesson(text, HeadCopy{}, nullptr).segments, plain.segments);

        const auto voice = countingRenderer();
        const KeyedLesson stopped = keyLesson(text, HeadCopy{}, voice.get(), true);
        QCOMPARE(stopped.sounded.sent, QStringLiteral("KMKMK "));
        QCOMPARE(std::count_if(stopped.segments.begin(), stopped.segments.end(),
                               [](const SampleSegment &s) { return s.clip; }),
                 1);
    }

    // The Text run speaks each word after it (words of the common list whole), the last
    // at the run's end; the lead is the delay less the gaps the window's sender had kept
    // after the word's last tone (its last element's and the letter gap). The Morse
    // is as without head copy; a run stopped in a word says nothing of it.
    void textRun_speaksEachWordAfterIt_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stop");
        QTest::addColumn<QList<qint64>>("spokenCharacters");
        QTest::newRow("a word and a callsign") << "the K1ABC"
                                               << "" << QList<qint64>{3, 9};
        QTest::newRow("a break at the end, two in between") << "qth  ur\r\n"
                                                            << "" << QList<qint64>{5, 3};
        QTest::newRow("stopped in the first word") << "the K1ABC"
                                                   << "stop@3" << QList<qint64>{};
    }
    void textRun_speaksEachWordAfterIt()
    {
        QFETCH(QString, text);
        QFETCH(QString, stop);
        QFETCH(QList<qint64>, spokenCharacters);
        RunRig plain;
        plain.host.textArea = text;
        plain.schedule(stop);
        plain.click(QStringLiteral("text"));

        RunRig rig;
        const auto voice = countingRenderer();
        HeadCopy headCopy;
        headCopy.delayMs = 500;
        headCopy.style = SpokenStyle::Words;
        rig.session.setHeadCopy(voice.get(), headCopy, 48000);
        rig.host.textArea = text;
        rig.schedule(stop);
        rig.click(QStringLiteral("text"));

        // Tones and silences alike; the last word's turn, with nothing to sound, adds a
        // look at the events.
        const auto keyed = [](const RunRig &run) {
            std::vector<keyloft::keying::KeyingEvent> events;
            std::copy_if(run.clock.events().begin(), run.clock.events().end(),
                         std::back_inserter(events), [](const auto &event) {
                             return event.kind != keyloft::keying::KeyingEvent::Kind::Events;
                         });
            return events;
        };
        QCOMPARE(keyed(rig), keyed(plain));
        const auto &segments = rig.clock.segments();
        QList<qint64> spoken;
        for (std::size_t i = 0; i < segments.size(); ++i) {
            if (!segments[i].clip)
                continue;
            spoken << segments[i].length / CountingVoice::kSamplesPerCharacter;
            QVERIFY(i > 0 && !segments[i - 1].tone);
            QCOMPARE(segments[i - 1].length, std::int64_t{48} * (500 - 4 * RunRig::DotMs));
        }
        QCOMPARE(spoken, spokenCharacters);
        QCOMPARE(rig.session.lastRun().text(), plain.session.lastRun().text());
    }

    // A saying of the player: its lead, then the text spoken; only the lead without a
    // voice.
    void say_leadThenTheText()
    {
        const auto voice = countingRenderer();
        for (keyloft::speech::SpeechRenderer *speaking :
             {voice.get(), (decltype(voice.get()))nullptr}) {
            VirtualClock clock;
            TestLink link;
            LessonPlayer player(clock, link);
            player.setVoice(speaking);
            bool said = false;
            player.say("right", 250, false, [&] { said = true; });
            QVERIFY(link.handleUntil([&] { return said; }));
            std::vector<SampleSegment> expected{{false, 0, 0, 12000}};
            if (speaking)
                expected.push_back(
                    {false, 0, 12000, CountingVoice::kSamplesPerCharacter * 5, true});
            QCOMPARE(clock.segments(), expected);
        }
    }
};

QTEST_APPLESS_MAIN(HeadCopyTest)
#include "headcopy_test.moc"
