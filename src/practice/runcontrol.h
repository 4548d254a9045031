#pragma once

#include "keying/characterfeed.h"
#include "runrecord.h"

#include <QObject>
#include <atomic>
#include <functional>

namespace keyloft::keying {
class EventPump;
class KeyingClock;
} // namespace keyloft::keying

namespace keyloft::practice {

class RunHost;

// A run as the keying sees it (a feed of characters), with the steps it takes on the
// window thread once the keying has ended it.
class KeyedRun : public keying::CharacterFeed
{
public:
    // Window thread, after the work of every character keyed: the run's exit.
    virtual void ended() = 0;
};

// What all runs share: the stop request, the steps of a start, the polls and their
// exits, the Stop and Close actions, and the rule that runs never nest. It sends
// nothing itself: a run (TextRun, RandomRun) is a feed that the keyer asks for each
// character when its turn comes.
//
// Everything is called on the window thread, except stopRequest(), which a run polls
// as the keyer asks it for its next character. A keyer with a thread of its own
// returns from start() at once, so a send button's handler returns while its run goes
// on; one that keys as it is called (the tests' virtual clock) returns once the run
// has ended, and handlers reach this nested inside it, from the event processing that
// it does between elements.
class RunControl final : public QObject
{
    Q_OBJECT

public:
    RunControl(RunHost &host, keying::RunKeyer &keyer, keying::KeyingClock &clock,
               keying::EventPump &events);
    Q_DISABLE_COPY_MOVE(RunControl)

    // From the next run on, the runs are keyed by keyer (which must outlive its use).
    void keyThrough(keying::RunKeyer &keyer) { m_keyer = &keyer; }
    keying::RunKeyer &keyer() const { return *m_keyer; }

    // The stop request: 0 none, 1 raised. Raised by Stop, Close and the close query;
    // cleared by every run start and by every exit at a poll. Any thread.
    int stopRequest() const { return m_stopRequest; }
    // True from the start of a run until it has ended (and its run-ended callback
    // with it).
    bool isRunActive() const { return m_active; }

    // What the current run has sent so far, or the last run once it has ended. A run
    // empties it when it starts, even one that sends nothing (a Text run on an empty
    // text).
    const RunRecord &record() const { return m_record; }
    RunRecord &record() { return m_record; }

    // Stop button. Drops a start pressed while a stopped run finishes, then performs
    // the Stop action (see stopAction()). Harmless with no run active.
    void btnStopClick();
    // Close button: raises the request, silences the speaker and asks the host to
    // close the window.
    void btnCloseClick();
    // File > Exit: the Close action.
    void Exit1Click();

    // The window's close query, for every way of closing (Close, Exit, title bar,
    // session manager). Raises the request and drops a queued start.
    // Returns false when no run is active: the window may close now.
    // Returns true while a run is active: the window must stay open. Once the run
    // has ended, the lamp, send panel and File menu are put back to idle, then
    // afterRun is called; there the window closes for real (or stays open, after a
    // log-off that was cancelled). A later query during the same run replaces it.
    bool closeQuery(std::function<void()> afterRun);

    // --- The steps the runs are made of.

    // A send handler's start: does start (the run's first steps, which give the run to
    // key, or nullptr when it has nothing to send) now, or, while a run is active (a
    // stopped run still finishing its character), keeps it and does it once that run
    // has ended. A later press replaces a kept start; Stop and the close query drop it.
    void execute(std::function<KeyedRun *()> start);

    // While false, the next character's letter gap (and word gap) is skipped: the join
    // mark of a Text run clears it, and every character sent sets it again. Any thread.
    bool GapsEnabled() const { return m_gapsEnabled; }
    void setGapsEnabled(bool enabled) { m_gapsEnabled = enabled; }

    // Run start, first steps: GapsEnabled true, request 0.
    void resetForStart();
    // Run start, busy state: send panel disabled, lamp lime.
    void showBusy();
    // The stop exit, taken by a run that found the request raised before a character:
    // request 0, send panel enabled, lamp red, File menu untouched.
    void stopExit();
    // The group exit, taken by a random run that found the request raised before a
    // group: request 0, lamp red, send panel and File menu untouched.
    void groupExit();

    // The Stop action, in order: speaker off, send panel enabled, events processed
    // once, request raised, File menu enabled, lamp red, one blank appended to the
    // text. It does not end a run: the run sees the request at its next poll. The Text
    // run performs it at its normal end; unlike btnStopClick it keeps a queued start.
    void stopAction();

signals:
    // As each run begins, active already and before its first step; record() still
    // holds the run before.
    void runStarted();
    // After every run has ended, before a start kept meanwhile begins, so record() is
    // that run's whole record. The run still counts as active: a send button pressed
    // then is kept and started after it, never nested.
    void runEnded();
    // A run has ended and no kept start follows it: the runs are idle.
    void settled();

private:
    void begin(const std::function<KeyedRun *()> &start);
    void finishRun();
    void finishClose();

    RunHost &m_host;
    keying::RunKeyer *m_keyer;
    keying::KeyingClock &m_clock;
    keying::EventPump &m_events;

    std::atomic<int> m_stopRequest = 0;
    std::atomic<bool> m_gapsEnabled = true;
    bool m_active = false;
    bool m_closePending = false;
    std::function<KeyedRun *()> m_queued;
    std::function<void()> m_afterClose;
    RunRecord m_record;
};

} // namespace keyloft::practice
