#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace keyloft::app {

// Shows message in the application's error box over parent: titled with the
// application's title, the message ending in a full stop.
void showErrorBox(QWidget *parent, const QString &message);

// Runs a handler; an exception that escapes it is shown in the error box over parent,
// and the program carries on. A shell::UserError shows its own message.
void runGuarded(QWidget *parent, const std::function<void()> &handler);

} // namespace keyloft::app
