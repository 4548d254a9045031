#include "porttonepath.h"

#include "portbus.h"

#include <chrono>
#include <thread>

namespace keyloft::keying {

std::uint32_t SystemTicks::tickCount()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

void SystemTicks::sleepMs(std::uint32_t durationMs)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(durationMs));
}

PortTonePath::PortTonePath(PortBus &bus, TickSource &ticks) : m_bus(bus), m_ticks(ticks) {}

void PortTonePath::PlayTone(int freqHz, int durationMs)
{
    SpeakerOn(static_cast<std::uint16_t>(freqHz));
    WaitMs(static_cast<std::uint32_t>(durationMs));
}

void PortTonePath::SpeakerOn(std::uint16_t freqHz)
{
    if (freqHz <= 18)
        return;
    const auto divisor = static_cast<std::uint16_t>(kTimerClockHz / freqHz);
    const std::uint8_t gate = PortRead(kSystemControlPort);
    // Only a silent speaker gets its gate opened and its counter mode set again;
    // a sounding one merely changes pitch.
    if ((gate & 0x03) == 0) {
        PortWrite(kSystemControlPort, gate | 0x03);
        PortWrite(kControlPort, kControlWord);
    }
    PortWrite(kCounter2Port, divisor & 0xFF);
    PortWrite(kCounter2Port, divisor >> 8);
}

void PortTonePath::SpeakerOff()
{
    PortWrite(kSystemControlPort, PortRead(kSystemControlPort) & 0xFC);
}

void PortTonePath::Sleep(int durationMs)
{
    if (durationMs > 0)
        m_ticks.sleepMs(static_cast<std::uint32_t>(durationMs));
}

void PortTonePath::WaitMs(std::uint32_t durationMs)
{
    const std::uint32_t start = m_ticks.tickCount();
    do {
        m_ticks.sleepMs(1);
    } while (m_ticks.tickCount() - start < durationMs);
}

void PortTonePath::PortWrite(std::uint16_t port, std::uint16_t value)
{
    m_bus.write(port, static_cast<std::uint8_t>(value & 0xFF));
}

std::uint8_t PortTonePath::PortRead(std::uint16_t port)
{
    return m_bus.read(port);
}

} // namespace keyloft::keying
