#pragma once

#include "portbus.h"

#include <functional>

namespace keyloft::keying {

// A model of the PC speaker behind ports 0x42, 0x43 and 0x61: counter 2 of the
// 8254 (control word, low/high divisor bytes, mode 3) and the gate and data bits.
// It makes no sound itself: it reports the square wave's frequency whenever what
// would be heard changes, and the audio engine renders it.
class EmulatedSpeaker final : public PortBus
{
public:
    std::uint8_t read(std::uint16_t port) override;
    void write(std::uint16_t port, std::uint8_t value) override;

    // The frequency now sounding in hertz, 0 when silent.
    double soundingHz() const;

    // Called with soundingHz() each time it changes.
    std::function<void(double hz)> onSoundChanged;

private:
    void update();

    std::uint8_t m_systemControl = 0x30; // refresh and timer-out bits as a PC shows them
    std::uint8_t m_mode = 0;             // operating mode of counter 2
    bool m_counterProgrammed = false;    // a control word for counter 2 was written
    bool m_expectHighByte = false;
    std::uint8_t m_lowByte = 0;
    std::uint32_t m_divisor = 0; // 0 until loaded; a loaded 0 counts 65536
    double m_lastReported = 0;
};

} // namespace keyloft::keying
