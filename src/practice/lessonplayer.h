#pragma once

#include "headcopy.h"

#include <QObject>
#include <QString>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace keyloft::keying {
class FeedKeyer;
class GuiThreadLink;
class SampleClock;
} // namespace keyloft::keying

namespace keyloft::speech {
class SpeechRenderer;
}

namespace keyloft::practice {

struct CourseLesson;

// Sounds the text of a lesson in standard timing at the lesson's speeds and pitch,
// character by character, while the window goes on: play() starts the lesson and
// returns, and its end is told on the window thread. A stop is taken before the next
// character.
//
// On a clock that keys in real time (a sound path) the lesson is keyed on a thread of
// its own (FeedThread), so that nothing the window does can stretch a tone or a gap.
// On a clock that only records (the tests' virtual clock) it is keyed on the window
// thread, a character each time its event loop comes round (SteppedKeyer). Both key the
// same samples.
//
// With head copy on, each group is spoken after it has sounded, in a pause of its own
// between the group and the next (see HeadCopy): the Morse keeps its timing to the
// sample, only moved on by the pauses, and the voice never sounds over a tone.
//
// One lesson, silence or saying at a time: one asked for while another is keyed begins
// once that has ended. The program quitting stops a lesson as requestStop() does.
class LessonPlayer
{
public:
    // How a lesson ended.
    struct Sounded
    {
        // Each character whose sound had begun, a blank for each break between them.
        QString sent;
        // Stopped before every character of its text had begun to sound.
        bool stoppedEarly = false;
        // Where its last tone ends, in samples from its start.
        std::int64_t lastToneEnd = 0;
    };

    // link: the window thread's event loop, where each end is told. It and clock must
    // outlive this.
    LessonPlayer(keying::SampleClock &clock, keying::GuiThreadLink &link);
    // A lesson under way ends after the character sounding; no end is told.
    ~LessonPlayer();
    LessonPlayer(const LessonPlayer &) = delete;
    LessonPlayer &operator=(const LessonPlayer &) = delete;

    // Starts text sounding and returns; ended is called on the window thread once it
    // has sounded to its end or was stopped. With headCopy (and a voice), each group is
    // spoken after it has sounded.
    void play(const CourseLesson &lesson, const QString &text,
              std::function<void(const Sounded &)> ended,
              const std::optional<HeadCopy> &headCopy = std::nullopt);
    // Starts ms milliseconds of silence and returns; ended is called once they have
    // passed. A stop does not shorten it.
    void keepSilence(int ms, std::function<void()> ended);
    // The voice that speaks, which must outlive this; none by default, and then
    // nothing is spoken.
    void setVoice(speech::SpeechRenderer *voice) { m_voice = voice; }
    // Starts text spoken after leadMs of silence and returns; ended is called once it
    // has been said. Heard clear of the band unless throughBand. Only the silence when
    // there is no voice.
    void say(const std::string &text, int leadMs, bool throughBand, std::function<void()> ended);
    // Takes effect before the next character; the one sounding is finished.
    void requestStop() { m_stopRequested = true; }
    // From play() until its ended is called.
    bool isPlaying() const { return m_plays > 0; }

private:
    // A lesson or a silence as the keyer sees it.
    class Keyed;
    class Lesson;
    class Silence;
    class Saying;
    struct Waiting
    {
        std::unique_ptr<Keyed> keyed;
        std::function<void()> ended;
    };

    // Starts next, or has it wait behind what is keyed or waits already.
    void begin(Waiting next);
    void start(Waiting next);
    // The keyer has ended the current one: told, then what waits.
    void currentEnded(const std::function<void()> &told);

    keying::SampleClock &m_clock;
    speech::SpeechRenderer *m_voice = nullptr;
    std::atomic<bool> m_stopRequested = false;
    int m_plays = 0;
    std::unique_ptr<Keyed> m_current;
    std::deque<Waiting> m_waiting;
    // Where the program's quitting is heard.
    QObject m_quitting;
    // Declared last: it stops keying before the rest goes.
    std::unique_ptr<keying::FeedKeyer> m_keyer;
};

} // namespace keyloft::practice
