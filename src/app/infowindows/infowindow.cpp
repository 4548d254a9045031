/*
 * Supplies the frame shared by the information windows. The constructor creates the OK button and
 * the design layout but does not put one into the other: a derived class places the button with
 * its own content.
 */
#include "app/infowindows/infowindow.h"

#include "app/widgets/anchorlayout.h"
#include "app/widgets/designfonts.h"
#include "app/widgets/pushbutton.h"

#include <QKeyEvent>

namespace keyloft::app {

InfoWindow::InfoWindow(const QString &caption, const QSize &clientSize, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      Button1(new PushButton(tr("OK"))), m_layout(new AnchorLayout(clientSize, this))
{
    setWindowTitle(caption);
    setFont(windowFont());
    setFixedSize(clientSize);
    setSizeGripEnabled(false);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setAccessibleName(tr("OK"));
    Button1->setAccessibleDescription(tr("Closes this window"));
    connect(Button1, &PushButton::clicked, this, &InfoWindow::Button1Click);
}

void InfoWindow::Button1Click()
{
    close();
}

void InfoWindow::keyPressEvent(QKeyEvent *event)
{
    // QDialog would close on Esc; this window closes through its OK button only.
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void InfoWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Set at each showing, because the instance is reused and the focus may have been left on
    // another control when it was last closed.
    Button1->setFocus(Qt::OtherFocusReason);
}

} // namespace keyloft::app
