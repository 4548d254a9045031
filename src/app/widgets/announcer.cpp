#include "app/widgets/announcer.h"

#include <QAccessibleWidget>
#include <QEvent>

namespace keyloft::app {

namespace {

// Long enough for a screen reader to read the name after the event, on a busy machine.
constexpr int kReadingMs = 400;

QAccessibleInterface *notificationOf(const QString &className, QObject *object)
{
    if (className != QLatin1String(Announcer::staticMetaObject.className()))
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Notification);
}

} // namespace

// Made without a parent and given one after: an accessible interface made while the
// widget is being built is of a plain QWidget, and is kept. The factory is installed
// once the application's own are, which would be asked first for "QWidget".
Announcer::Announcer(QWidget *window)
{
    static const bool installed = [] {
        QAccessible::installFactory(notificationOf);
        return true;
    }();
    Q_UNUSED(installed);
    setObjectName(QStringLiteral("announcer"));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setParent(window);
    setGeometry(0, 0, 1, 1);
    // Hidden until there is something to say: showing empty, it would say "notification".
    hide();
    window->installEventFilter(this);
    m_reading.setSingleShot(true);
    m_reading.setInterval(kReadingMs);
    connect(&m_reading, &QTimer::timeout, this, &Announcer::say);
}

void Announcer::announce(const QString &text)
{
    m_waiting << text.simplified();
    if (!m_reading.isActive())
        say();
}

QString Announcer::lastAnnouncement() const
{
    return m_waiting.isEmpty() ? accessibleName() : m_waiting.join(u' ');
}

void Announcer::say()
{
    if (m_waiting.isEmpty())
        return;
    setAccessibleName(m_waiting.join(u' '));
    m_waiting.clear();
    // Shown anew, it is read anew: now, or when its hidden window shows.
    hide();
    show();
    m_reading.start();
}

bool Announcer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parent() && event->type() == QEvent::Hide)
        hide();
    return QWidget::eventFilter(watched, event);
}

} // namespace keyloft::app
