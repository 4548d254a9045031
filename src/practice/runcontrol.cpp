#include "runcontrol.h"

#include "keying/keyingclock.h"
#include "runhost.h"

#include <utility>

namespace keyloft::practice {

namespace {

// Clears the active flag however the run leaves, so that an error escaping a run
// cannot leave every later start queued behind a run that is gone.
class InactiveOnLeaving
{
public:
    explicit InactiveOnLeaving(bool &active) : m_active(active) {}
    ~InactiveOnLeaving()
    {
        if (m_armed)
            m_active = false;
    }
    void disarm() { m_armed = false; }
    Q_DISABLE_COPY_MOVE(InactiveOnLeaving)

private:
    bool &m_active;
    bool m_armed = true;
};

} // namespace

RunControl::RunControl(RunHost &host, keying::RunKeyer &keyer, keying::KeyingClock &clock,
                       keying::EventPump &events)
    : m_host(host), m_keyer(&keyer), m_clock(clock), m_events(events)
{}

void RunControl::btnStopClick()
{
    // Dropped first: a send button pressed while this action processes events is a
    // fresh request and stays queued.
    m_queued = nullptr;
    stopAction();
}

void RunControl::stopAction()
{
    m_clock.SpeakerOff();
    m_host.setSendPanelEnabled(true);
    m_events.processEvents();
    m_stopRequest = 1;
    m_host.setFileMenuEnabled(true);
    m_host.setBusyLamp(false);
    m_host.appendText(QStringLiteral(" "));
}

void RunControl::btnCloseClick()
{
    m_stopRequest = 1;
    m_clock.SpeakerOff();
    m_host.closeWindow();
}

void RunControl::Exit1Click()
{
    btnCloseClick();
}

bool RunControl::closeQuery(std::function<void()> afterRun)
{
    m_stopRequest = 1;
    m_queued = nullptr;
    if (!m_active)
        return false;
    m_closePending = true;
    m_afterClose = std::move(afterRun);
    return true;
}

void RunControl::execute(std::function<KeyedRun *()> start)
{
    if (m_active) {
        // Starting now would nest the new run inside the stopped one, which would
        // then resume sending once the new run is stopped.
        if (!m_closePending)
            m_queued = std::move(start);
        return;
    }
    begin(start);
}

void RunControl::begin(const std::function<KeyedRun *()> &start)
{
    m_active = true;
    InactiveOnLeaving guard(m_active);
    emit runStarted();
    KeyedRun *run = start();
    guard.disarm();
    if (!run) {
        finishRun();
        return;
    }
    InactiveOnLeaving keying(m_active);
    m_keyer->start(*run, [this, run] {
        InactiveOnLeaving ending(m_active);
        run->ended();
        ending.disarm();
        finishRun();
    });
    // Still keying on a thread of its own, or ended (a later run may be active).
    keying.disarm();
}

void RunControl::finishRun()
{
    {
        const InactiveOnLeaving ending(m_active);
        emit runEnded();
    }
    if (auto next = std::exchange(m_queued, nullptr)) {
        begin(next);
        return;
    }
    emit settled();
    if (m_closePending)
        finishClose();
}

void RunControl::finishClose()
{
    m_closePending = false;
    // A run stopped only by a close query took its exit without the Stop action,
    // which would leave the panel or the File menu disabled if the window stays.
    m_host.setSendPanelEnabled(true);
    m_host.setBusyLamp(false);
    m_host.setFileMenuEnabled(true);
    if (const auto afterRun = std::exchange(m_afterClose, nullptr))
        afterRun();
}

void RunControl::resetForStart()
{
    m_gapsEnabled = true;
    m_stopRequest = 0;
}

void RunControl::showBusy()
{
    m_host.setSendPanelEnabled(false);
    m_host.setBusyLamp(true);
}

void RunControl::stopExit()
{
    m_stopRequest = 0;
    m_host.setSendPanelEnabled(true);
    m_host.setBusyLamp(false);
}

void RunControl::groupExit()
{
    m_stopRequest = 0;
    m_host.setBusyLamp(false);
}

} // namespace keyloft::practice
