#include "lessonplayer.h"

#include "courselesson.h"
#include "keying/characterfeed.h"
#include "keying/feedthread.h"
#include "keying/sampleclock.h"
#include "keying/standardsender.h"
#include "keying/steppedkeyer.h"

#include <QCoreApplication>
#include <algorithm>
#include <utility>

namespace keyloft::practice {

class LessonPlayer::Keyed : public keying::CharacterFeed, public keying::CharacterKeyer
{};

// The lesson's text a character at a time, each keyed in standard timing. The feed is
// asked on the keying's thread; what it keeps is read once it has ended.
class LessonPlayer::Lesson final : public Keyed
{
public:
    Lesson(const CourseLesson &lesson, QString text, keying::SampleClock &clock,
           const std::atomic<bool> &stop)
        : m_text(std::move(text)), m_stop(stop),
          m_sender({double(lesson.characterWpm), double(lesson.effectiveWpm)}, clock)
    {
        m_sender.setPitch(lesson.pitchHz);
    }

    std::optional<keying::FedCharacter> next() override
    {
        if (m_next >= m_text.size())
            return std::nullopt;
        if (m_stop) {
            // Only breaks left: the lesson has sounded all it had.
            m_sounded.stoppedEarly = !QStringView(m_text).sliced(m_next).trimmed().isEmpty();
            return std::nullopt;
        }
        return keying::FedCharacter{m_text.at(m_next++).unicode(), true, {}};
    }
    void key(const keying::FedCharacter &character) override
    {
        const QChar ch(character.code);
        QString &sent = m_sounded.sent;
        if (ch.isSpace()) {
            if (!sent.isEmpty() && !sent.endsWith(u' '))
                sent += u' ';
            m_sender.send(u' ');
        } else if (m_sender.send(character.code)) {
            sent += ch;
        }
    }
    void finish() override
    {
        m_sender.finish();
        m_sounded.lastToneEnd = m_sender.lastToneEnd();
    }
    const Sounded &sounded() const { return m_sounded; }

private:
    const QString m_text;
    const std::atomic<bool> &m_stop;
    keying::StandardSender m_sender;
    qsizetype m_next = 0;
    Sounded m_sounded;
};

// No character, and the silence at its end.
class LessonPlayer::Silence final : public Keyed
{
public:
    Silence(keying::SampleClock &clock, std::int64_t samples) : m_clock(clock), m_samples(samples)
    {}
    std::optional<keying::FedCharacter> next() override { return std::nullopt; }
    void key(const keying::FedCharacter &) override {}
    void finish() override { m_clock.keepSilenceSamples(m_samples); }

private:
    keying::SampleClock &m_clock;
    const std::int64_t m_samples;
};

LessonPlayer::LessonPlayer(keying::SampleClock &clock, keying::GuiThreadLink &link) : m_clock(clock)
{
    if (clock.keysInRealTime())
        m_keyer = std::make_unique<keying::FeedThread>(link);
    else
        m_keyer = std::make_unique<keying::SteppedKeyer>(link);
    if (const QCoreApplication *application = QCoreApplication::instance()) {
        QObject::connect(application, &QCoreApplication::aboutToQuit, &m_quitting,
                         [this] { requestStop(); });
    }
}

LessonPlayer::~LessonPlayer() = default;

void LessonPlayer::play(const CourseLesson &lesson, const QString &text,
                        std::function<void(const Sounded &)> ended)
{
    m_stopRequested = false;
    ++m_plays;
    auto keyed = std::make_unique<Lesson>(lesson.clamped(), text, m_clock, m_stopRequested);
    const Lesson *played = keyed.get();
    begin({std::move(keyed), [this, played, ended = std::move(ended)] {
               --m_plays;
               if (ended)
                   ended(played->sounded());
           }});
}

void LessonPlayer::keepSilence(int ms, std::function<void()> ended)
{
    const std::int64_t samples = std::int64_t{m_clock.sampleRate()} * std::max(ms, 0) / 1000;
    begin({std::make_unique<Silence>(m_clock, samples), std::move(ended)});
}

void LessonPlayer::begin(Waiting next)
{
    if (m_current || !m_waiting.empty()) {
        m_waiting.push_back(std::move(next));
        return;
    }
    start(std::move(next));
}

void LessonPlayer::start(Waiting next)
{
    m_current = std::move(next.keyed);
    m_keyer->start(*m_current, *m_current,
                   [this, told = std::move(next.ended)] { currentEnded(told); });
}

void LessonPlayer::currentEnded(const std::function<void()> &told)
{
    // Kept until told has read it; what told starts waits behind what already waits.
    const std::unique_ptr<Keyed> done = std::move(m_current);
    if (told)
        told();
    if (!m_current && !m_waiting.empty()) {
        Waiting next = std::move(m_waiting.front());
        m_waiting.pop_front();
        start(std::move(next));
    }
}

} // namespace keyloft::practice
