#pragma once

#include "keyingclock.h"

#include <cstdint>

namespace keyloft::keying {

class PortBus;
class TickSource;

// The tone path that drives a PC speaker through counter 2 of the 8254 interval
// timer and the gate bits of port 0x61, timing tones by polling a tick count.
// Ports and ticks come from outside, so it runs against an emulated speaker.
class PortTonePath final : public KeyingClock
{
public:
    static constexpr std::uint32_t kTimerClockHz = 1193181;
    static constexpr std::uint16_t kControlPort = 0x43;
    static constexpr std::uint16_t kCounter2Port = 0x42;
    static constexpr std::uint16_t kSystemControlPort = 0x61;
    static constexpr std::uint8_t kControlWord = 0xB6; // counter 2, lo/hi byte, mode 3, binary

    PortTonePath(PortBus &bus, TickSource &ticks);

    void PlayTone(int freqHz, int durationMs) override;
    void SpeakerOff() override;
    void Sleep(int durationMs) override;

    // Programs counter 2 for freqHz and opens the gate; 18 Hz and below touch no port.
    void SpeakerOn(std::uint16_t freqHz);
    // Polls the tick count, sleeping 1 ms at a time, until durationMs have passed
    // (unsigned arithmetic, so a wrap of the tick count is harmless). Sleeps at least once.
    void WaitMs(std::uint32_t durationMs);
    void PortWrite(std::uint16_t port, std::uint16_t value);
    std::uint8_t PortRead(std::uint16_t port);

private:
    PortBus &m_bus;
    TickSource &m_ticks;
};

} // namespace keyloft::keying
