#include "app/widgets/combovalue.h"

#include <QComboBox>
#include <QEvent>

namespace keyloft::app {

namespace {

class ValueOnFocus final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn) {
            if (auto *box = qobject_cast<QComboBox *>(watched))
                box->setAccessibleDescription(box->currentText());
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void describeComboValues(QWidget *window)
{
    auto *filter = new ValueOnFocus(window);
    for (QComboBox *box : window->findChildren<QComboBox *>())
        box->installEventFilter(filter);
}

} // namespace keyloft::app
