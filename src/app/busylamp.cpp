/*
 * Paints a lamp by filling its whole area black and then the inside with its colour; the full fill
 * matters, since WA_OpaquePaintEvent stops Qt erasing beforehand.
 */
#include "busylamp.h"

#include <QPainter>

namespace keyloft::app {

BusyLamp::BusyLamp(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void BusyLamp::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void BusyLamp::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    painter.fillRect(rect().adjusted(1, 1, -1, -1), m_color);
}

} // namespace keyloft::app
