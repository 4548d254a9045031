#include "app/widgets/spinedit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QStyle>
#include <QToolButton>
#include <algorithm>
#include <limits>

namespace keyloft::app {

namespace {

constexpr int kButtonWidth = 15;

QToolButton *makeArrowButton(Qt::ArrowType arrow, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setArrowType(arrow);
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoRepeat(true);
    button->setAutoRepeatDelay(SpinEdit::kRepeatDelayMs);
    button->setAutoRepeatInterval(SpinEdit::kRepeatIntervalMs);
    button->setCursor(Qt::ArrowCursor);
    return button;
}

} // namespace

SpinEdit::SpinEdit(QWidget *parent)
    : QWidget(parent), m_edit(new QLineEdit(this)), m_up(makeArrowButton(Qt::UpArrow, m_edit)),
      m_down(makeArrowButton(Qt::DownArrow, m_edit))
{
    m_up->setAccessibleName(tr("Up"));
    m_down->setAccessibleName(tr("Down"));
    m_edit->installEventFilter(this);
    setFocusProxy(m_edit);
    setFocusPolicy(m_edit->focusPolicy());
    connect(m_up, &QToolButton::clicked, this, [this] { step(+1); });
    connect(m_down, &QToolButton::clicked, this, [this] { step(-1); });
}

void SpinEdit::setRange(int minValue, int maxValue)
{
    m_min = minValue;
    m_max = std::max(minValue, maxValue);
}

int SpinEdit::value() const
{
    bool ok = false;
    const int value = m_edit->text().toInt(&ok, 10);
    return ok ? value : m_min;
}

void SpinEdit::setValue(int value)
{
    m_edit->setText(QString::number(bounded(value)));
}

QString SpinEdit::text() const
{
    return m_edit->text();
}

int SpinEdit::bounded(int value) const
{
    return std::clamp(value, m_min, m_max);
}

void SpinEdit::step(int direction)
{
    // Sum in 64 bits: a typed number near the int limits must not overflow.
    const qint64 next = qint64(value()) + qint64(direction) * m_increment;
    setValue(int(std::clamp<qint64>(next, std::numeric_limits<int>::min(),
                                    std::numeric_limits<int>::max())));
}

bool SpinEdit::acceptsKey(const QKeyEvent &event) const
{
    if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter)
        return false;
    const QString typed = event.text();
    // Keys that type nothing (arrows, Home, Delete, function keys) are no characters
    // for the field; Ctrl with a letter is a control key (Ctrl+A, Ctrl+V), whatever text
    // the platform reports for it; Alt combinations are menu keys.
    const auto commandModifiers = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    if (typed.isEmpty() || (event.modifiers() & commandModifiers))
        return true;
    const QChar ch = typed.front();
    if (ch.unicode() < 0x20 || ch.unicode() == 0x7f)
        return true;
    if ((ch >= u'0' && ch <= u'9') || ch == u'+' || ch == u'-')
        return true;
    return typed == QLocale().decimalPoint();
}

bool SpinEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_edit)
        return QWidget::eventFilter(watched, event);

    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
            step(key->key() == Qt::Key_Up ? +1 : -1);
            return true;
        }
        if (!acceptsKey(*key)) {
            QApplication::beep();
            return true;
        }
    } else if (event->type() == QEvent::FocusOut) {
        // Text that is no number stays as it is; only a number beyond a limit is corrected.
        const int typed = value();
        if (typed != bounded(typed))
            setValue(typed);
    }
    return QWidget::eventFilter(watched, event);
}

QSize SpinEdit::sizeHint() const
{
    return {61, 22};
}

void SpinEdit::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_edit->setGeometry(rect());
    // The buttons sit inside the field's frame, stacked at its right end.
    const int frame = m_edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, m_edit);
    const int inner = height() - 2 * frame;
    const int x = width() - frame - kButtonWidth;
    m_up->setGeometry(x, frame, kButtonWidth, inner / 2);
    m_down->setGeometry(x, frame + inner / 2, kButtonWidth, inner - inner / 2);
    m_edit->setTextMargins(0, 0, kButtonWidth, 0);
}

} // namespace keyloft::app
