#include "app/widgets/announcer.h"

#include <QAccessibleWidget>
#include <QEvent>

namespace keyloft::app {

namespace {

// Long enough for a screen reader to read the name after the event, on a busy machine.
constexpr int kReadingMs = 400;

const auto kNotificationName = QStringLiteral("announcement");

// The announcer is a window to a screen reader, its notification a notification.
// Installed once the application's own factories are, which would be asked first.
QAccessibleInterface *announcerParts(const QString &className, QObject *object)
{
    if (className == QLatin1String(Announcer::staticMetaObject.className()))
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Window);
    if (object->objectName() == kNotificationName && qobject_cast<Announcer *>(object->parent()))
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Notification);
    return nullptr;
}

// A pixel that takes neither focus nor mouse.
void makeUnseen(QWidget *widget, QWidget *parent)
{
    widget->setFocusPolicy(Qt::NoFocus);
    widget->setAttribute(Qt::WA_TransparentForMouseEvents);
    widget->setParent(parent);
    widget->setGeometry(0, 0, 1, 1);
}

} // namespace

// Each part is made without a parent and named, then given one: the accessible
// interface of a widget is made at its first event and kept, and this way it is made
// for the part it is.
Announcer::Announcer(QWidget *window) : m_notification(new QWidget)
{
    static const bool installed = [] {
        QAccessible::installFactory(announcerParts);
        return true;
    }();
    Q_UNUSED(installed);
    setObjectName(QStringLiteral("announcer"));
    m_notification->setObjectName(kNotificationName);
    makeUnseen(m_notification, this);
    // Hidden until there is something to say: shown empty, it would say "notification".
    m_notification->hide();
    makeUnseen(this, window);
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
    return m_waiting.isEmpty() ? m_notification->accessibleName() : m_waiting.join(u' ');
}

void Announcer::say()
{
    if (m_waiting.isEmpty())
        return;
    m_notification->setAccessibleName(m_waiting.join(u' '));
    m_waiting.clear();
    // Shown anew, it is read anew: now, or when its hidden window shows.
    m_notification->hide();
    m_notification->show();
    m_reading.start();
}

bool Announcer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parent() && event->type() == QEvent::Hide)
        m_notification->hide();
    return QWidget::eventFilter(watched, event);
}

} // namespace keyloft::app
