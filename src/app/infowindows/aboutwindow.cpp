/*
 * Fills the About window on top of the frame that InfoWindow supplies. The constructor lays two
 * labels out inside a bordered panel, then places that panel and the inherited OK button in the
 * window's design layout, with titleText and creditText supplying the wording.
 */
#include "app/infowindows/aboutwindow.h"

#include "app/widgets/anchorlayout.h"
#include "app/widgets/designfonts.h"
#include "app/widgets/pushbutton.h"

#include <QFrame>
#include <QLabel>

namespace keyloft::app {

AboutWindow::AboutWindow(QWidget *parent)
    : InfoWindow(QStringLiteral("Keyloft "), QSize(304, 150), parent)
{
    setObjectName(QStringLiteral("Form2"));
    setAccessibleName(tr("About Keyloft"));

    auto *panel = new QFrame;
    panel->setObjectName(QStringLiteral("Panel1"));
    // A raised outer line around a lowered inner one.
    panel->setFrameStyle(QFrame::Box | QFrame::Raised);
    panel->setLineWidth(1);
    panel->setMidLineWidth(0);
    auto *panelLayout = new AnchorLayout(QSize(293, 105), panel);

    auto *title = new QLabel(titleText());
    title->setObjectName(QStringLiteral("Label1"));
    title->setFont(windowFont(10, true));
    panelLayout->addWidget(title, QRect(24, 24, 241, 21));

    auto *credit = new QLabel(creditText());
    credit->setObjectName(QStringLiteral("Label2"));
    panelLayout->addWidget(credit, QRect(24, 72, 217, 21));

    // InfoWindow creates the button but leaves its place to this class. It starts at y 116, seven
    // pixels below the panel, which ends at 4 + 105 = 109.
    designLayout()->addWidget(Button1, QRect(204, 116, 75, 25));
    designLayout()->addWidget(panel, QRect(5, 4, 293, 105));
}

QString AboutWindow::titleText()
{
    return QStringLiteral("Keyloft v1.2  (Jul 2004)");
}

QString AboutWindow::creditText()
{
    return QStringLiteral("Made with Qt by the Keyloft team");
}

} // namespace keyloft::app
