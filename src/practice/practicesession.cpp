/*
 * Wires both runs to one run control, which keys through the direct keyer at first.
 */
#include "practicesession.h"

#include "clockseededrandom.h"

namespace keyloft::practice {

// Members are built in the header's order: m_random must precede m_randomRun, which is given the
// dereferenced pointer.
PracticeSession::PracticeSession(RunHost &host, keying::SenderControls &controls,
                                 keying::KeyingClock &clock, keying::EventPump &events,
                                 std::unique_ptr<RandomSource> random)
    : m_random(random ? std::move(random) : std::make_unique<ClockSeededRandom>()),
      m_directKeyer(controls, clock, events), m_runs(host, m_directKeyer, clock, events),
      m_textRun(m_runs, host), m_randomRun(m_runs, host, *m_random)
{}

} // namespace keyloft::practice
