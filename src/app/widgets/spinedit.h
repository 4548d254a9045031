#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

namespace keyloft::app {

// A number field with two small arrow buttons at its right end.
//
// value() is read from the text every time: the whole number it holds, as typed even
// when outside the range while the field has the focus, or minValue() when the text
// is no whole number. Losing the focus replaces an out-of-range number by the nearer
// limit. The arrow buttons and the Up and Down keys step by increment() within the
// range; a held button repeats after 400 ms, then every 100 ms. Typing accepts digits,
// "+", "-", the decimal separator and control keys other than Enter; every other key
// is refused with the system beep.
class SpinEdit final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kRepeatDelayMs = 400;
    static constexpr int kRepeatIntervalMs = 100;

    explicit SpinEdit(QWidget *parent = nullptr);

    int minValue() const { return m_min; }
    int maxValue() const { return m_max; }
    void setRange(int minValue, int maxValue);
    int increment() const { return m_increment; }
    void setIncrement(int increment) { m_increment = increment; }

    int value() const;
    // Brings value into the range and shows it.
    void setValue(int value);

    QString text() const;
    QLineEdit *lineEdit() const { return m_edit; }
    QToolButton *upButton() const { return m_up; }
    QToolButton *downButton() const { return m_down; }

    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    Q_DISABLE_COPY_MOVE(SpinEdit)

    void step(int direction);
    bool acceptsKey(const QKeyEvent &event) const;
    int bounded(int value) const;

    QLineEdit *m_edit;
    QToolButton *m_up;
    QToolButton *m_down;
    int m_min = 0;
    int m_max = 100;
    int m_increment = 1;
};

} // namespace keyloft::app
