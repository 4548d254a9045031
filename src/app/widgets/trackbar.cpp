#include "app/widgets/trackbar.h"

#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionSlider>
#include <array>

namespace keyloft::app {

// Gives the thumb the track bar's own thumb length across the channel; everything
// else comes from the application's style.
class TrackBar::ThumbStyle final : public QProxyStyle
{
public:
    explicit ThumbStyle(const TrackBar &owner) : m_owner(owner) {}

    int pixelMetric(PixelMetric metric, const QStyleOption *option,
                    const QWidget *widget) const override
    {
        if (widget == &m_owner && metric == PM_SliderControlThickness)
            return m_owner.thumbLength();
        if (widget == &m_owner && metric == PM_SliderThickness)
            return std::max(m_owner.thumbLength(),
                            QProxyStyle::pixelMetric(metric, option, widget));
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

private:
    const TrackBar &m_owner;
};

TrackBar::TrackBar(QWidget *parent)
    : QSlider(Qt::Horizontal, parent), m_style(new ThumbStyle(*this))
{
    m_style->setParent(this);
    setStyle(m_style);
    setTickPosition(QSlider::TicksBelow);
    setTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

TrackBar::~TrackBar()
{
    // The style must outlive the widget's last use of it during destruction.
    setStyle(nullptr);
}

void TrackBar::setThumbLength(int pixels)
{
    m_thumbLength = pixels;
    updateGeometry();
    update();
}

void TrackBar::setSelection(int selStart, int selEnd)
{
    m_selStart = selStart;
    m_selEnd = selEnd;
    update();
}

int TrackBar::pixelForPosition(int position) const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect groove =
        style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    const QRect handle =
        style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    const int span = groove.width() - handle.width();
    return groove.x() + handle.width() / 2 +
           QStyle::sliderPositionFromValue(minimum(), maximum(), position, span, option.upsideDown);
}

void TrackBar::paintEvent(QPaintEvent *event)
{
    QSlider::paintEvent(event);

    // The selection range's ends, as small upward triangles along the bottom edge,
    // under the tick marks: they show where the default position lies.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    const int base = height() - 1;
    for (const int mark : {m_selStart, m_selEnd}) {
        if (mark < minimum() || mark > maximum())
            continue;
        const qreal x = pixelForPosition(mark) + 0.5;
        const std::array<QPointF, 3> triangle = {
            {{x - 3, qreal(base)}, {x + 3, qreal(base)}, {x, base - 3.5}}};
        painter.drawPolygon(triangle.data(), int(triangle.size()));
    }
}

} // namespace keyloft::app
