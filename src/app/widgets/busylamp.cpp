#include "app/widgets/busylamp.h"

#include <QPainter>

namespace keyloft::app {

BusyLamp::BusyLamp(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void BusyLamp::setColor(const QColor &color)
{
    m_color = color;
}

void BusyLamp::showColor(const QColor &color)
{
    if (color == m_shown)
        return;
    m_shown = color;
    update();
}

void BusyLamp::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    painter.fillRect(rect().adjusted(1, 1, -1, -1), m_shown);
}

} // namespace keyloft::app
