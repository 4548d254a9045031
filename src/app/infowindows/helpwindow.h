#pragma once

#include "app/infowindows/infowindow.h"

#include <QStringList>

class QPlainTextEdit;

namespace keyloft::app {

// The Help window: a read-only help text over an OK button, 309 x 389. The text can
// be selected and copied; selection and scroll position last from one opening to
// the next.
class HelpWindow final : public InfoWindow
{
    Q_OBJECT

public:
    explicit HelpWindow(QWidget *parent = nullptr);

    // The help text, one entry per line, blanks kept.
    static QStringList helpLines();

    QPlainTextEdit *textArea() const { return Memo1; }

private:
    Q_DISABLE_COPY_MOVE(HelpWindow)

    QPlainTextEdit *Memo1;
};

} // namespace keyloft::app
