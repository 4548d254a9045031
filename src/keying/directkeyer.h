#pragma once

#include "characterfeed.h"
#include "morsesender.h"

namespace keyloft::keying {

// Keys a run as it is called, on the calling thread: each character's work is done as
// it begins, and events are processed between its elements (see MorseSender). For
// clocks that only record (the tests' virtual clock) or that key a file.
class DirectKeyer final : public RunKeyer
{
public:
    DirectKeyer(SenderControls &controls, KeyingClock &clock, EventPump &events)
        : m_sender(controls, clock, events)
    {}

    void start(CharacterFeed &feed, std::function<void()> ended) override;
    void SpeedTChange() override { m_sender.SpeedTChange(); }
    std::int32_t DotLength() const override { return m_sender.DotLength(); }

    // The sender it keys with, for a character keyed outside a run.
    MorseSender &sender() { return m_sender; }

private:
    MorseSender m_sender;
};

} // namespace keyloft::keying
