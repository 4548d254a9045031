#pragma once

#include <QColor>
#include <QWidget>

namespace keyloft::app {

// The busy lamp: a rectangle filled with its colour inside a 1-pixel black outline.
// Takes no focus and reacts to nothing.
class BusyLamp final : public QWidget
{
    Q_OBJECT

public:
    explicit BusyLamp(QWidget *parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Q_DISABLE_COPY_MOVE(BusyLamp)

    QColor m_color = Qt::red;
};

} // namespace keyloft::app
