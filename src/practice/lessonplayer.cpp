#include "lessonplayer.h"

#include "courselesson.h"
#include "keying/characterfeed.h"
#include "keying/feedthread.h"
#include "keying/sampleclock.h"
#include "keying/standardsender.h"
#include "keying/steppedkeyer.h"
#include "speech/speechrenderer.h"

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
        : m_text(std::move(text)), m_stop(stop), m_clock(clock),
          m_sender({double(lesson.characterWpm), double(lesson.effectiveWpm)}, clock)
    {
        m_sender.setPitch(lesson.pitchHz);
    }
    // Each group spoken after it (see HeadCopy); voice must outlive this.
    void speakGroups(speech::SpeechRenderer &voice, const HeadCopy &headCopy)
    {
        m_headCopy.emplace(voice, headCopy, m_clock.sampleRate());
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
        // The group's spoken form comes after its last tone, before the gap that
        // follows: the gap is still to be kept, so nothing of it has passed.
        if (m_headCopy) {
            if (auto clip = m_headCopy->next(ch, QStringView(m_text).sliced(m_next - 1)))
                play(*clip);
        }
        if (ch.isSpace()) {
            if (!sent.isEmpty() && !sent.endsWith(u' '))
                sent += u' ';
            m_sender.send(u' ');
        } else if (m_sender.send(character.code)) {
            sent += ch;
            m_clipsBeforeLastTone = m_clips;
        }
    }
    void finish() override
    {
        if (m_headCopy && !m_sounded.stoppedEarly) {
            if (auto clip = m_headCopy->end())
                play(*clip);
        }
        m_sender.finish();
        m_sounded.lastToneEnd = m_sender.lastToneEnd() + m_clipsBeforeLastTone;
    }
    const Sounded &sounded() const { return m_sounded; }

private:
    void play(const keying::SoundClip &clip)
    {
        m_clock.playClip(clip);
        m_clips += clip.length();
    }

    const QString m_text;
    const std::atomic<bool> &m_stop;
    keying::SampleClock &m_clock;
    keying::StandardSender m_sender;
    std::optional<HeadCopyVoice> m_headCopy;
    qsizetype m_next = 0;
    Sounded m_sounded;
    // The samples of the clips played, in all and before the last tone.
    std::int64_t m_clips = 0;
    std::int64_t m_clipsBeforeLastTone = 0;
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

// A text said after a silence, rendered on the keying's thread when its turn comes.
class LessonPlayer::Saying final : public Keyed
{
public:
    Saying(keying::SampleClock &clock, speech::SpeechRenderer *voice, std::string text,
           std::int64_t lead, bool throughBand)
        : m_clock(clock), m_voice(voice), m_text(std::move(text)), m_lead(lead),
          m_throughBand(throughBand)
    {}
    std::optional<keying::FedCharacter> next() override { return std::nullopt; }
    void key(const keying::FedCharacter &) override {}
    void finish() override
    {
        keying::SoundClip clip{nullptr, m_lead, m_throughBand};
        if (m_voice)
            clip.samples = m_voice->render(m_text, m_clock.sampleRate());
        m_clock.playClip(clip);
    }

private:
    keying::SampleClock &m_clock;
    speech::SpeechRenderer *const m_voice;
    const std::string m_text;
    const std::int64_t m_lead;
    const bool m_throughBand;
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
                        std::function<void(const Sounded &)> ended,
                        const std::optional<HeadCopy> &headCopy)
{
    m_stopRequested = false;
    ++m_plays;
    auto keyed = std::make_unique<Lesson>(lesson.clamped(), text, m_clock, m_stopRequested);
    if (m_voice && headCopy)
        keyed->speakGroups(*m_voice, *headCopy);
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

void LessonPlayer::say(const std::string &text, int leadMs, bool throughBand,
                       std::function<void()> ended)
{
    const std::int64_t lead = std::int64_t{m_clock.sampleRate()} * std::max(leadMs, 0) / 1000;
    begin({std::make_unique<Saying>(m_clock, m_voice, text, lead, throughBand), std::move(ended)});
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
