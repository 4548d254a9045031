#pragma once

#include "keying/bandconditions.h"
#include "keying/samplesource.h"
#include "practice/pileup/pileup.h"
#include "practice/pileup/pileupsound.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace keyloft::practice {

// A pileup played live through a stream (keying::SourcePlayer): the output renders its
// sound on its own thread while the learner acts on another. Each action takes the
// pileup's lock, as each piece rendered does, so an action falls between two pieces
// and the learner's sending begins no earlier than the sound already rendered. Time is
// the pileup's own: the source's position 0 is the pileup's sample 0.
class LivePileup final : public keying::SampleSource
{
public:
    explicit LivePileup(const PileupSettings &settings,
                        const keying::BandConditions &conditions = {});

    // keying::SampleSource. Time that passed unheard is rendered and dropped, so the
    // callers went on meanwhile.
    void render(std::int64_t position, std::int16_t *out, std::size_t count) override;

    // The learner's actions (see Pileup), at `now` on the pileup's time line.
    void callCq(std::int64_t now);
    CallsignMatch::Kind answer(std::int64_t now, const QString &call);
    bool sendExchange(std::int64_t now, const QString &exchange);
    PileupResult end(std::int64_t now);

    // Calls f with the pileup, under its lock, and returns what it returns: a look at
    // its state that no piece rendered meanwhile can tear.
    template <typename F> auto inspect(F &&f) const
    {
        const std::lock_guard lock(m_mutex);
        return f(static_cast<const Pileup &>(m_pileup));
    }

    // Where the pileup's sound has been rendered up to.
    std::int64_t rendered() const;

private:
    mutable std::mutex m_mutex;
    Pileup m_pileup;
    PileupSound m_sound;
    std::vector<std::int16_t> m_dropped;
};

} // namespace keyloft::practice
