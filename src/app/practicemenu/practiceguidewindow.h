#pragma once

#include <QDialog>

namespace keyloft::app {

// Practice > Guide...: a short guide to the Practice menu, in a window of its own
// (the Help window's text is the program's own and stays as it is).
class PracticeGuideWindow final : public QDialog
{
    Q_OBJECT

public:
    explicit PracticeGuideWindow(QWidget *parent = nullptr);

    // The guide as the window shows it, in HTML.
    static QString guideHtml();
};

} // namespace keyloft::app
