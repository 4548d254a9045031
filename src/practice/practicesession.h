#pragma once

#include "keying/morsesender.h"
#include "keying/senderswitch.h"
#include "randomrun.h"
#include "randomsource.h"
#include "runcontrol.h"
#include "textrun.h"

#include <QtGlobal>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace keyloft::keying {
class EventPump;
class KeyingClock;
class SenderControls;
} // namespace keyloft::keying

namespace keyloft::practice {

class RunHost;

// Everything that sends: the random source, the Morse sender and the three runs,
// wired together over one window (host) and one set of controls. The window forwards
// its buttons to the handlers here; tests wire the same object over a plain host.
class PracticeSession final
{
public:
    // random: the draws of the random runs; by default a clock-seeded generator.
    PracticeSession(RunHost &host, keying::SenderControls &controls, keying::KeyingClock &clock,
                    keying::EventPump &events, std::unique_ptr<RandomSource> random = {});
    Q_DISABLE_COPY_MOVE(PracticeSession)

    // The sender the runs send through: by default one that keys as it is called.
    keying::CharacterSender &sender() { return m_sender.chosen(); }
    const keying::CharacterSender &sender() const { return m_sender.chosen(); }
    // From now on the runs send through `sender` (which must outlive this), such as
    // one that keys on a thread of its own. Before any run.
    void sendThrough(keying::CharacterSender &sender) { m_sender.choose(sender); }
    void sendDirectly() { m_sender.choose(m_directSender); }
    RunControl &runs() { return m_runs; }
    const RunControl &runs() const { return m_runs; }
    RandomSource &random() { return *m_random; }

    // What the last run sent (the current one's so far while it runs); empty, of kind
    // None, before the first. A run replaces it when it starts.
    const RunRecord &lastRun() const { return m_runs.record(); }
    // Called each time a run has returned, with lastRun() complete; see
    // RunControl::setRunEndedCallback for when exactly.
    void setRunEndedCallback(std::function<void()> callback)
    {
        m_runs.setRunEndedCallback(std::move(callback));
    }

    // Called as each run begins; see RunControl::setRunStartedCallback.
    void setRunStartedCallback(std::function<void()> callback)
    {
        m_runs.setRunStartedCallback(std::move(callback));
    }

    // Adaptive practice, off (nullopt) by default: see RandomRun::setAdaptiveWeights.
    void setAdaptiveWeights(std::optional<CharacterWeights> weights)
    {
        m_randomRun.setAdaptiveWeights(weights);
    }
    const std::optional<CharacterWeights> &adaptiveWeights() const
    {
        return m_randomRun.adaptiveWeights();
    }

    // The send buttons.
    void btnLettersClick() { m_randomRun.btnLettersClick(); }
    void btnNumbersClick() { m_randomRun.btnNumbersClick(); }
    void btnMixedClick() { m_randomRun.btnMixedClick(); }
    void btnTextClick() { m_textRun.btnTextClick(); }
    // Stop, Close and File > Exit.
    void btnStopClick() { m_runs.btnStopClick(); }
    void btnCloseClick() { m_runs.btnCloseClick(); }
    void Exit1Click() { m_runs.Exit1Click(); }
    // The speed track bar moved.
    void SpeedTChange() { m_sender.SpeedTChange(); }

private:
    std::unique_ptr<RandomSource> m_random;
    keying::MorseSender m_directSender;
    keying::SenderSwitch m_sender{m_directSender};
    RunControl m_runs;
    TextRun m_textRun;
    RandomRun m_randomRun;
};

} // namespace keyloft::practice
