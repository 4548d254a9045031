#pragma once

#include <QColor>
#include <QWidget>

namespace keyloft::app {

// The busy lamp: a rectangle filled with a colour inside a 1-pixel black outline.
// Takes no focus and reacts to nothing. Its colour is what the program has set; the
// colour shown may follow later, when the sound that goes with it is heard.
class BusyLamp final : public QWidget
{
    Q_OBJECT

public:
    explicit BusyLamp(QWidget *parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    // The colour painted; setColor() does not change it.
    QColor shownColor() const { return m_shown; }
    void showColor(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Q_DISABLE_COPY_MOVE(BusyLamp)

    QColor m_color = Qt::red;
    QColor m_shown = Qt::red;
};

} // namespace keyloft::app
