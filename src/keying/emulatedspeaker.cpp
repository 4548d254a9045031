/*
 * Turns port writes into a frequency: a write changes the kept state, then update works out what
 * would sound and reports it if it differs from the last report. Silence counts as 0 Hz, so
 * closing the gate is reported just like a change of pitch. The divisor comes low byte first, and
 * an accepted control word starts the pair again.
 */
#include "emulatedspeaker.h"

#include "porttonepath.h"

namespace keyloft::keying {

std::uint8_t EmulatedSpeaker::read(std::uint16_t port)
{
    if (port == PortTonePath::kSystemControlPort)
        return m_systemControl;
    return 0xFF; // an open bus reads all ones
}

void EmulatedSpeaker::write(std::uint16_t port, std::uint8_t value)
{
    switch (port) {
    case PortTonePath::kSystemControlPort:
        m_systemControl = value;
        break;
    case PortTonePath::kControlPort:
        // Bits 7-6 select the counter; only counter 2 with lo/hi access is modelled.
        if ((value >> 6) == 2 && ((value >> 4) & 0x03) == 3) {
            m_mode = (value >> 1) & 0x07;
            m_counterProgrammed = true;
            m_expectHighByte = false;
        }
        break;
    case PortTonePath::kCounter2Port:
        if (!m_expectHighByte) {
            // m_divisor stays as it was, so the old pitch holds until the high byte completes the
            // pair.
            m_lowByte = value;
            m_expectHighByte = true;
        } else {
            const std::uint32_t divisor = m_lowByte | (std::uint32_t{value} << 8);
            // Bytes 0x34 then 0x12 give 0x1234, or 4660.
            m_divisor = divisor == 0 ? 65536 : divisor;
            m_expectHighByte = false;
        }
        break;
    default:
        break;
    }
    update();
}

double EmulatedSpeaker::soundingHz() const
{
    const bool gateOpen = (m_systemControl & 0x03) == 0x03;
    // Modes 3 and 7 are both the square-wave mode on the 8254.
    const bool squareWave = m_counterProgrammed && (m_mode == 3 || m_mode == 7);
    if (!gateOpen || !squareWave || m_divisor == 0)
        return 0;
    return static_cast<double>(PortTonePath::kTimerClockHz) / m_divisor;
}

void EmulatedSpeaker::update()
{
    const double hz = soundingHz();
    if (hz == m_lastReported)
        return;
    m_lastReported = hz;
    if (onSoundChanged)
        onSoundChanged(hz);
}

} // namespace keyloft::keying
