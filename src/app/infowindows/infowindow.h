#pragma once

#include <QDialog>

namespace keyloft::app {

class AnchorLayout;
class PushButton;

// A small fixed-size window with a title bar and no buttons on it, shown modally by
// the main window and hidden again by its OK button `Button1`. Esc does not close it;
// Enter and Space press OK, which has the focus whenever the window opens. The same
// instance serves every opening.
class InfoWindow : public QDialog
{
    Q_OBJECT

public:
    PushButton *okButton() const { return Button1; }

public slots:
    // Closes the window: the modal loop ends and the window is hidden.
    void Button1Click();

protected:
    // clientSize: design size of the client area, in pixels at 96 dpi.
    InfoWindow(const QString &caption, const QSize &clientSize, QWidget *parent);

    AnchorLayout *designLayout() const { return m_layout; }

    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

    PushButton *Button1;

private:
    Q_DISABLE_COPY_MOVE(InfoWindow)

    AnchorLayout *m_layout;
};

} // namespace keyloft::app
