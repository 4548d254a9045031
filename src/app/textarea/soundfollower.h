#pragma once

#include "keying/soundposition.h"

#include <QObject>
#include <QTimer>
#include <cstdint>
#include <deque>
#include <functional>

namespace keyloft::app {

// Decides when the screen shows a change that a run has made: when the sound queued
// from that moment on is heard. The runs work a stream depth ahead of the sound, so
// what they change (a character written, a character selected, the lamp) is held
// here and shown at its audible position, in the order made. Its own timer shows
// what falls due.
//
// When the runs are keyed on a thread of their own, where the sound of a change
// begins is known only once the keying gets there: the change then waits for its
// mark (SoundMarks), and the keyer's progress wakes it.
//
// Without a sound to follow (a virtual clock, the speaker ports) every change is
// shown at once. The model the runs and tests read never waits: only what is
// painted does.
class SoundFollower final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SoundFollower)

public:
    explicit SoundFollower(QObject *parent = nullptr);
    ~SoundFollower() override;

    // The sound to follow; nullptr shows every change at once. With marks, a change
    // waits for the sound sent after it rather than for the end of what is queued.
    // Both must outlive this.
    void follow(const keying::SoundPosition *sound, const keying::SoundMarks *marks = nullptr);

    // Calls show when the sound queued from now on is heard: at once when there is
    // nothing to wait for. show should change what is painted, not the model.
    void atNextSound(std::function<void()> show);
    // True when a change made now would wait to be shown.
    bool willWait() const;
    // True while a change waits to be shown.
    bool isPending() const { return !m_pending.empty(); }
    // Shows every waiting change now, in order.
    void showAll();

    // The audible position at which showDue() wants to run next; none while idle.
    std::optional<std::int64_t> nextDue() const;
    // Shows whatever has fallen due by the audible position.
    void showDue();

signals:
    // After each batch of changes shown (by showDue, the timer or showAll).
    void shown();

private:
    struct Pending
    {
        // Sample position at which it is heard; none while its mark is not reached.
        std::optional<std::int64_t> at;
        std::uint64_t mark = 0;
        std::function<void()> show;
    };
    void arm();
    // Where the sound queued from now on begins, or a mark to look up later.
    Pending nextSound() const;
    std::optional<std::int64_t> frontAt();

    const keying::SoundPosition *m_sound = nullptr;
    const keying::SoundMarks *m_marks = nullptr;
    std::deque<Pending> m_pending;
    QTimer m_timer;
};

} // namespace keyloft::app
