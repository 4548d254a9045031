#pragma once

#include <functional>

namespace keyloft::keying {

// The window thread's event loop, as a keyer with a thread of its own needs it: a way
// to have work done there.
class GuiThreadLink
{
public:
    virtual ~GuiThreadLink() = default;

    // Any thread: has `work` done on the window thread soon, from its event loop
    // (also from a nested one, such as a modal window's). Work posted after the link is
    // gone is dropped.
    virtual void post(std::function<void()> work) = 0;
};

} // namespace keyloft::keying
