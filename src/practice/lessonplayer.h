#pragma once

#include <QString>
#include <atomic>
#include <cstdint>

namespace keyloft::keying {
class EventPump;
class SampleClock;
} // namespace keyloft::keying

namespace keyloft::practice {

struct CourseLesson;

// Sounds the text of a lesson in standard timing at the lesson's speeds and pitch,
// character by character, and lets the window work while it sounds, so that what the
// learner types shows at once and a stop is taken within a character.
//
// On a clock that keys in real time (a sound path) the keying runs on a thread of its
// own while the calling thread processes its events, so that nothing the window does
// can stretch a tone or a gap. On a clock that only records (the tests' virtual
// clock) it keys on the calling thread, and events are processed after every tone
// and at least every kPumpMs of a silence (the silence is kept in pieces that add up
// to it to the sample). Both key the same samples.
class LessonPlayer
{
public:
    static constexpr int kPumpMs = 40;

    LessonPlayer(keying::SampleClock &clock, keying::EventPump &events);

    // Sounds text to its end or until requestStop(); returns what was sent: each
    // character whose sound had begun, a blank for each break between them.
    QString play(const CourseLesson &lesson, const QString &text);
    // Keeps ms milliseconds of silence, processing events as while it sounds.
    void keepSilence(int ms);
    // Takes effect before the next character; the one sounding is finished.
    void requestStop() { m_stopRequested = true; }
    bool isPlaying() const { return m_playing; }
    // Whether the last play() was stopped before every character of its text had begun
    // to sound.
    bool wasStoppedEarly() const { return m_stoppedEarly; }
    // Where the last tone of the lesson ends on the clock's time line, in samples.
    std::int64_t lastToneEnd() const { return m_lastToneEnd; }

private:
    // Keys text on clock; events, when given, are processed before each character.
    QString send(const CourseLesson &lesson, const QString &text, keying::SampleClock &clock,
                 keying::EventPump *events);
    // Runs keying on a thread of its own while this thread's events are processed, and
    // returns once it has ended (stopped first when this thread's event loops are made
    // to exit, as when the program quits).
    template <typename Keying> void keyOnItsOwnThread(Keying keying);
    // Runs keying(clock, events) as the clock allows: on a thread of its own with no
    // events to process where it keys in real time, else here between events.
    template <typename Keying> void key(Keying keying);

    keying::SampleClock &m_clock;
    keying::EventPump &m_events;
    std::atomic<bool> m_stopRequested = false;
    bool m_playing = false;
    bool m_stoppedEarly = false;
    std::int64_t m_lastToneEnd = 0;
};

} // namespace keyloft::practice
