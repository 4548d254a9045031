#pragma once

#include <QString>

class QWidget;

namespace keyloft::app {

// The confirmation box: a modal question titled "Confirm" with the buttons Yes, No and
// Cancel, centred on the screen. Yes is the default (Enter); Escape and the box's close
// button answer Cancel.
enum class ConfirmAnswer
{
    Yes,
    No,
    Cancel,
};

// Asks question over parent and waits for the answer.
ConfirmAnswer confirm(QWidget *parent, const QString &question);

} // namespace keyloft::app
