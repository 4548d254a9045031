#pragma once

#include "runrecord.h"

#include <QtGlobal>
#include <functional>

namespace keyloft::keying {
class EventPump;
class KeyingClock;
class CharacterSender;
} // namespace keyloft::keying

namespace keyloft::practice {

class RunHost;

// What all runs share: the stop request, the steps of a start, the polls and their
// exits, the Stop and Close actions, and the rule that runs never nest. It sends
// nothing itself; the runs (TextRun, RandomRun) do, inside execute().
//
// Everything is called on the GUI thread. Handlers reach it nested inside a run,
// from the event processing that the sender does between elements (or, for a sender
// that queues ahead, while it waits for room). A run has returned only once the
// sender has keyed all it sent.
class RunControl
{
public:
    RunControl(RunHost &host, keying::CharacterSender &sender, keying::KeyingClock &clock,
               keying::EventPump &events);
    Q_DISABLE_COPY_MOVE(RunControl)

    // The stop request: 0 none, 1 raised. Raised by Stop, Close and the close query;
    // cleared by every run start and by every exit at a poll.
    int stopRequest() const { return m_stopRequest; }
    // True from the start of a run until it has returned (and its run-ended callback
    // with it).
    bool isRunActive() const { return m_active; }

    // What the current run has sent so far, or the last run once it has returned. A run
    // empties it when it starts, even one that sends nothing (a Text run on an empty
    // text).
    const RunRecord &record() const { return m_record; }
    RunRecord &record() { return m_record; }

    // Called after every run has returned, before a start kept meanwhile begins, so
    // record() is that run's whole record. The run still counts as active during the
    // call: a send button pressed while it processes events (a modal window) is kept
    // and started after it, never nested. An exception escaping a run skips the call.
    void setRunEndedCallback(std::function<void()> callback);
    // Called as each run begins, active already and before its first step; record()
    // still holds the run before.
    void setRunStartedCallback(std::function<void()> callback);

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
    // has returned, the lamp, send panel and File menu are put back to idle, then
    // afterRun is called; there the window closes for real (or stays open, after a
    // log-off that was cancelled). A later query during the same run replaces it.
    bool closeQuery(std::function<void()> afterRun);

    // --- The steps the runs are made of.

    // Runs a send handler's body now, or, while a run is active (a stopped run still
    // finishing its character), keeps it and starts it once that run has returned.
    // A later press replaces a kept body; Stop and the close query drop it.
    void execute(std::function<void()> body);

    // Run start, first steps: GapsEnabled true, request 0.
    void resetForStart();
    // Run start, busy state: send panel disabled, lamp lime.
    void showBusy();
    // Stop poll before a character. With the request raised, takes the stop exit
    // (request 0, send panel enabled, lamp red, File menu untouched) and returns true.
    bool stopExitRequested();
    // Poll before a group. With the request raised, takes the group exit (request 0,
    // lamp red, send panel and File menu untouched) and returns true.
    bool groupExitRequested();

    // The Stop action, in order: speaker off, send panel enabled, events processed
    // once, request raised, File menu enabled, lamp red, one blank appended to the
    // text. It does not end a run: the run sees the request at its next poll. The Text
    // run performs it at its normal end; unlike btnStopClick it keeps a queued start.
    void stopAction();

private:
    void finishClose();

    RunHost &m_host;
    keying::CharacterSender &m_sender;
    keying::KeyingClock &m_clock;
    keying::EventPump &m_events;

    int m_stopRequest = 0;
    bool m_active = false;
    bool m_closePending = false;
    std::function<void()> m_queued;
    std::function<void()> m_afterClose;
    std::function<void()> m_runEnded;
    std::function<void()> m_runStarted;
    RunRecord m_record;
};

} // namespace keyloft::practice
