#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;

namespace keyloft::app {

// Turns SIGTERM, SIGHUP and SIGINT (log-off without a session manager, the terminal
// closing, kill, Ctrl+C) into a call on the GUI thread, from the event loop: the
// window then closes as if its close box had been clicked. The handler only writes
// a byte to a pipe, as a signal handler may. One instance at a time.
class TerminationSignals final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TerminationSignals)

public:
    // onSignal runs on the GUI thread, once per signal received.
    explicit TerminationSignals(std::function<void()> onSignal, QObject *parent = nullptr);
    ~TerminationSignals() override;

private:
    std::function<void()> m_onSignal;
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace keyloft::app
