#pragma once

#include <QString>
#include <cstdint>

namespace keyloft::keying {
class EventPump;
class SampleClock;
} // namespace keyloft::keying

namespace keyloft::practice {

struct CourseLesson;

// Sounds the text of a lesson in standard timing at the lesson's speeds and pitch,
// character by character, and lets the window work while it sounds: events are
// processed after every tone and at least every kPumpMs of a silence (the silence is
// kept in pieces that add up to it to the sample), so that what the learner types
// shows at once and a stop is taken within a character.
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
    // Where the last tone of the lesson ends on the clock's time line, in samples.
    std::int64_t lastToneEnd() const { return m_lastToneEnd; }

private:
    keying::SampleClock &m_clock;
    keying::EventPump &m_events;
    bool m_stopRequested = false;
    bool m_playing = false;
    std::int64_t m_lastToneEnd = 0;
};

} // namespace keyloft::practice
