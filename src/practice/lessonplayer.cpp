#include "lessonplayer.h"

#include "courselesson.h"
#include "keying/keyingclock.h"
#include "keying/sampleclock.h"
#include "keying/standardsender.h"

#include <QEventLoop>
#include <algorithm>
#include <thread>

namespace keyloft::practice {

namespace {

// Passes the sender's tones and silences on, processing events after each tone and
// between pieces of a silence no longer than LessonPlayer::kPumpMs.
class PumpingClock final : public keying::SampleClock
{
public:
    PumpingClock(keying::SampleClock &clock, keying::EventPump &events)
        : m_clock(clock), m_events(events)
    {}
    int sampleRate() const override { return m_clock.sampleRate(); }
    void playToneSamples(int freqHz, std::int64_t samples) override
    {
        m_clock.playToneSamples(freqHz, samples);
        m_events.processEvents();
    }
    void keepSilenceSamples(std::int64_t samples) override
    {
        const std::int64_t piece = std::max<std::int64_t>(1, std::int64_t{m_clock.sampleRate()} *
                                                                 LessonPlayer::kPumpMs / 1000);
        while (samples > 0) {
            const std::int64_t now = std::min(samples, piece);
            m_clock.keepSilenceSamples(now);
            samples -= now;
            m_events.processEvents();
        }
    }

private:
    keying::SampleClock &m_clock;
    keying::EventPump &m_events;
};

} // namespace

LessonPlayer::LessonPlayer(keying::SampleClock &clock, keying::EventPump &events)
    : m_clock(clock), m_events(events)
{}

template <typename Keying> void LessonPlayer::keyOnItsOwnThread(Keying keying)
{
    std::atomic<bool> done = false;
    QEventLoop loop;
    std::thread thread([&] {
        keying();
        done = true;
        // Queued to the loop, which drops it if the loop has gone.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    if (!done)
        m_stopRequested = true;
    thread.join();
}

template <typename Keying> void LessonPlayer::key(Keying keying)
{
    if (m_clock.keysInRealTime()) {
        keyOnItsOwnThread([&] { keying(m_clock, nullptr); });
        return;
    }
    PumpingClock clock(m_clock, m_events);
    keying(clock, &m_events);
}

void LessonPlayer::keepSilence(int ms)
{
    const std::int64_t samples = std::int64_t{m_clock.sampleRate()} * std::max(ms, 0) / 1000;
    key([&](keying::SampleClock &clock, keying::EventPump *) {
        clock.keepSilenceSamples(samples);
    });
}

QString LessonPlayer::play(const CourseLesson &lessonIn, const QString &text)
{
    const CourseLesson lesson = lessonIn.clamped();
    m_stopRequested = false;
    m_stoppedEarly = false;
    m_playing = true;
    QString sent;
    key([&](keying::SampleClock &clock, keying::EventPump *events) {
        sent = send(lesson, text, clock, events);
    });
    m_playing = false;
    return sent;
}

QString LessonPlayer::send(const CourseLesson &lesson, const QString &text,
                           keying::SampleClock &clock, keying::EventPump *events)
{
    keying::StandardSender sender({double(lesson.characterWpm), double(lesson.effectiveWpm)},
                                  clock);
    sender.setPitch(lesson.pitchHz);
    QString sent;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (events)
            events->processEvents();
        if (m_stopRequested) {
            // Only breaks left: the lesson has sounded all it had.
            m_stoppedEarly = !QStringView(text).sliced(i).trimmed().isEmpty();
            break;
        }
        if (ch.isSpace()) {
            if (!sent.isEmpty() && !sent.endsWith(u' '))
                sent += u' ';
            sender.send(u' ');
        } else if (sender.send(ch.unicode())) {
            sent += ch;
        }
    }
    sender.finish();
    m_lastToneEnd = sender.lastToneEnd();
    return sent;
}

} // namespace keyloft::practice
