#pragma once

#include "keying/guithreadlink.h"

#include <QObject>

namespace keyloft::app {

// The link to the window thread's event loop for a keyer with a thread of its own:
// work is posted as a queued call.
// Create it on the window thread.
class QtGuiThreadLink final : public keying::GuiThreadLink
{
public:
    void post(std::function<void()> work) override;

private:
    // Posted work runs in its thread; it is dropped with this.
    QObject m_context;
};

} // namespace keyloft::app
