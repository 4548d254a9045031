#include "app/documents/confirmbox.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

namespace keyloft::app {

ConfirmAnswer confirm(QWidget *parent, const QString &question)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("Confirm"), question,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent);
    box.setObjectName(QStringLiteral("Confirm"));
    // The captions are fixed, whatever the style or language of Qt's own buttons.
    box.button(QMessageBox::Yes)->setText(QStringLiteral("&Yes"));
    box.button(QMessageBox::No)->setText(QStringLiteral("&No"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("Cancel"));
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Cancel);

    // Centred on the screen rather than over the window; a box placed before it is
    // shown keeps its place.
    const QScreen *screen =
        parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        box.adjustSize();
        box.move(screen->availableGeometry().center() - box.rect().center());
    }

    switch (box.exec()) {
    case QMessageBox::Yes:
        return ConfirmAnswer::Yes;
    case QMessageBox::No:
        return ConfirmAnswer::No;
    default:
        return ConfirmAnswer::Cancel;
    }
}

} // namespace keyloft::app
