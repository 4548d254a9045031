#pragma once

#include "keying/directkeyer.h"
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

    // What keys the runs: by default a keyer that keys as it is called.
    keying::RunKeyer &keyer() const { return m_runs.keyer(); }
    // From the next run on the runs are keyed by `keyer` (which must outlive its use),
    // such as one with a thread of its own.
    void keyThrough(keying::RunKeyer &keyer) { m_runs.keyThrough(keyer); }
    void keyDirectly() { m_runs.keyThrough(m_directKeyer); }
    // The sender of the keyer that keys as it is called, for a character keyed
    // outside a run.
    keying::CharacterSender &sender() { return m_directKeyer.sender(); }
    RunControl &runs() { return m_runs; }
    const RunControl &runs() const { return m_runs; }
    RandomSource &random() { return *m_random; }

    // What the last run sent (the current one's so far while it runs); empty, of kind
    // None, before the first. A run replaces it when it starts.
    const RunRecord &lastRun() const { return m_runs.record(); }
    // Adaptive practice, off (nullopt) by default: see RandomRun::setAdaptiveWeights.
    void setAdaptiveWeights(std::optional<CharacterWeights> weights)
    {
        m_randomRun.setAdaptiveWeights(weights);
    }
    std::optional<CharacterWeights> adaptiveWeights() const
    {
        return m_randomRun.adaptiveWeights();
    }

    // Head copy of the Text runs started from now on (see TextRun::setHeadCopy).
    void setHeadCopy(speech::SpeechRenderer *voice, const std::optional<HeadCopy> &headCopy,
                     int sampleRate)
    {
        m_textRun.setHeadCopy(voice, headCopy, sampleRate);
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
    void SpeedTChange() { m_runs.keyer().SpeedTChange(); }

private:
    std::unique_ptr<RandomSource> m_random;
    keying::DirectKeyer m_directKeyer;
    RunControl m_runs;
    TextRun m_textRun;
    RandomRun m_randomRun;
};

} // namespace keyloft::practice
