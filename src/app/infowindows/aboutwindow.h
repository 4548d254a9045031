#pragma once

#include "app/infowindows/infowindow.h"

class QLabel;

namespace keyloft::app {

// The About window: the program's name and version and a credit line, 304 x 150.
class AboutWindow final : public InfoWindow
{
    Q_OBJECT

public:
    explicit AboutWindow(QWidget *parent = nullptr);

    static QString titleText();
    static QString creditText();

private:
    Q_DISABLE_COPY_MOVE(AboutWindow)
};

} // namespace keyloft::app
