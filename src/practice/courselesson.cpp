#include "courselesson.h"

#include "keying/sampleclock.h"
#include "keying/standardsender.h"
#include "randomsource.h"

#include <QHash>
#include <algorithm>

namespace keyloft::practice {

namespace {

// Adds up the sound's length in samples, sounding nothing.
class LengthClock final : public keying::SampleClock
{
public:
    int sampleRate() const override { return 1000; }
    void playToneSamples(int, std::int64_t samples) override { m_samples += samples; }
    void keepSilenceSamples(std::int64_t samples) override { m_samples += samples; }
    std::int64_t samples() const { return m_samples; }

private:
    std::int64_t m_samples = 0;
};

// Gives the newest character places of the most frequent other one until it has come
// up at least as often as any.
void favourNewest(QString &text, QChar newest, RandomSource &random)
{
    for (;;) {
        QHash<QChar, int> counts;
        for (const QChar ch : text) {
            if (ch != u' ')
                ++counts[ch];
        }
        QChar most;
        int mostCount = 0;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
            if (it.key() != newest &&
                (it.value() > mostCount || (it.value() == mostCount && it.key() < most))) {
                most = it.key();
                mostCount = it.value();
            }
        }
        const int newestCount = counts.value(newest);
        if (newestCount >= mostCount)
            return;
        // One of its places, drawn, goes to the newest character.
        int place = random.draw(mostCount);
        for (QChar &ch : text) {
            if (ch == most && place-- == 0) {
                ch = newest;
                break;
            }
        }
    }
}

} // namespace

QString CourseLesson::characters() const
{
    return order.left(lesson + 1);
}

QChar CourseLesson::newest() const
{
    const QString chars = characters();
    return chars.isEmpty() ? QChar() : chars.back();
}

int CourseLesson::lastLesson() const
{
    return std::max(1, static_cast<int>(order.size()) - 1);
}

CourseLesson CourseLesson::clamped() const
{
    CourseLesson c = *this;
    c.lesson = std::clamp(lesson, 1, lastLesson());
    c.minutes = std::clamp(minutes, kMinMinutes, kMaxMinutes);
    c.characterWpm = std::clamp(characterWpm, kMinWpm, kMaxWpm);
    c.effectiveWpm = std::clamp(effectiveWpm, 1, c.characterWpm);
    return c;
}

QString drawLessonText(const CourseLesson &lessonIn, RandomSource &random)
{
    const CourseLesson lesson = lessonIn.clamped();
    const QString chars = lesson.characters();
    if (chars.size() < 2)
        return {};
    const QChar newest = lesson.newest();
    const int weights = static_cast<int>(chars.size()) + 1; // the newest counts twice
    const std::int64_t wanted = std::int64_t{lesson.minutes} * 60 * 1000;

    LengthClock clock;
    keying::StandardSender sender({double(lesson.characterWpm), double(lesson.effectiveWpm)},
                                  clock);
    QString text;
    while (clock.samples() < wanted) {
        const int length =
            lesson.randomGroupLengths
                ? CourseLesson::kShortestGroup +
                      random.draw(CourseLesson::kLongestGroup - CourseLesson::kShortestGroup + 1)
                : CourseLesson::kFixedGroupLength;
        for (int i = 0; i < length; ++i) {
            const int drawn = random.draw(weights);
            const QChar ch = drawn >= chars.size() ? newest : chars.at(drawn);
            text += ch;
            sender.send(ch.unicode());
        }
        text += u' ';
        sender.send(u' ');
    }
    favourNewest(text, newest, random);
    return text;
}

double soundingSeconds(const CourseLesson &lessonIn, QStringView text)
{
    const CourseLesson lesson = lessonIn.clamped();
    LengthClock clock;
    keying::StandardSender sender({double(lesson.characterWpm), double(lesson.effectiveWpm)},
                                  clock);
    for (const QChar ch : text)
        sender.send(ch.isSpace() ? u' ' : ch.unicode());
    sender.finish();
    return sender.elapsedSeconds();
}

} // namespace keyloft::practice
