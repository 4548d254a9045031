#pragma once

#include <cstdint>

namespace keyloft::keying {

// Byte-wide I/O ports as the processor's IN and OUT instructions see them.
class PortBus
{
public:
    virtual ~PortBus() = default;
    virtual std::uint8_t read(std::uint16_t port) = 0;
    virtual void write(std::uint16_t port, std::uint8_t value) = 0;
};

// A millisecond tick count and a short sleep, as the port path waits on them.
class TickSource
{
public:
    virtual ~TickSource() = default;
    // Milliseconds since an arbitrary start; wraps at 2^32.
    virtual std::uint32_t tickCount() = 0;
    // Gives up the processor for about durationMs milliseconds.
    virtual void sleepMs(std::uint32_t durationMs) = 0;
};

// Ticks of the monotonic clock, sleeping for real.
class SystemTicks final : public TickSource
{
public:
    std::uint32_t tickCount() override;
    void sleepMs(std::uint32_t durationMs) override;
};

} // namespace keyloft::keying
