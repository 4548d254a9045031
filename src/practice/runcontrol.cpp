#include "runcontrol.h"

#include "keying/charactersender.h"
#include "keying/keyingclock.h"
#include "runhost.h"

#include <utility>

namespace keyloft::practice {

namespace {

// Clears the active flag however the run leaves, so that an error escaping a run
// cannot leave every later start queued behind a run that is gone.
class ActiveScope
{
public:
    explicit ActiveScope(bool &active) : m_active(active) { m_active = true; }
    ~ActiveScope() { m_active = false; }
    Q_DISABLE_COPY_MOVE(ActiveScope)

private:
    bool &m_active;
};

} // namespace

RunControl::RunControl(RunHost &host, keying::CharacterSender &sender, keying::KeyingClock &clock,
                       keying::EventPump &events)
    : m_host(host), m_sender(sender), m_clock(clock), m_events(events)
{}

void RunControl::btnStopClick()
{
    // Dropped first: a send button pressed while this action processes events is a
    // fresh request and stays queued.
    m_queued = nullptr;
    m_sender.cutAfterCurrent();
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
    m_sender.cutAfterCurrent();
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
    m_sender.cutAfterCurrent();
    m_closePending = true;
    m_afterClose = std::move(afterRun);
    return true;
}

void RunControl::execute(std::function<void()> body)
{
    if (m_active) {
        // Starting now would nest the new run inside the stopped one, which would
        // then resume sending once the new run is stopped.
        if (!m_closePending)
            m_queued = std::move(body);
        return;
    }
    while (body) {
        {
            const ActiveScope scope(m_active);
            if (m_runStarted)
                m_runStarted();
            body();
            m_sender.drain();
            if (m_runEnded)
                m_runEnded();
        }
        body = std::exchange(m_queued, nullptr);
    }
    if (m_closePending)
        finishClose();
}

void RunControl::setRunEndedCallback(std::function<void()> callback)
{
    m_runEnded = std::move(callback);
}

void RunControl::setRunStartedCallback(std::function<void()> callback)
{
    m_runStarted = std::move(callback);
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
    m_sender.setGapsEnabled(true);
    m_stopRequest = 0;
}

void RunControl::showBusy()
{
    m_host.setSendPanelEnabled(false);
    m_host.setBusyLamp(true);
}

bool RunControl::stopExitRequested()
{
    if (m_stopRequest != 1) {
        m_sender.markStopPoint();
        return false;
    }
    m_stopRequest = 0;
    m_host.setSendPanelEnabled(true);
    m_host.setBusyLamp(false);
    return true;
}

bool RunControl::groupExitRequested()
{
    if (m_stopRequest == 0) {
        m_sender.markStopPoint();
        return false;
    }
    m_stopRequest = 0;
    m_host.setBusyLamp(false);
    return true;
}

} // namespace keyloft::practice
