/*
 * Hands work to the window thread's event loop without waiting.
 */
#include "app/sound/qtguithreadlink.h"

#include <QCoreApplication>

namespace keyloft::app {

void QtGuiThreadLink::post(std::function<void()> work)
{
    // Queued even on that thread, so work never runs inside post.
    QMetaObject::invokeMethod(&m_context, std::move(work), Qt::QueuedConnection);
}

} // namespace keyloft::app
