#include "app/widgets/pushbutton.h"

#include <QKeyEvent>

namespace keyloft::app {

PushButton::PushButton(const QString &text, QWidget *parent) : QPushButton(text, parent)
{
    setAutoDefault(false);
}

void PushButton::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // Every press counts, held keys included, as with any key that clicks.
        click();
        event->accept();
        return;
    }
    QPushButton::keyPressEvent(event);
}

} // namespace keyloft::app
