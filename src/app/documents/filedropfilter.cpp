#include "app/documents/filedropfilter.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace keyloft::app {

FileDropFilter::FileDropFilter(Handler handler, QObject *parent)
    : QObject(parent), m_handler(std::move(handler))
{}

void FileDropFilter::watch(QWidget *window)
{
    window->setAcceptDrops(true);
    window->installEventFilter(this);
    // A control that takes drops itself is the drop target under the cursor; the rest
    // hand drops on to the window. Dialogs owned by the window are windows of their own.
    for (QWidget *child : window->findChildren<QWidget *>()) {
        if (child->acceptDrops() && child->window() == window)
            child->installEventFilter(this);
    }
}

QStringList FileDropFilter::localFiles(const QMimeData *data)
{
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    const QList<QUrl> urls = data->urls();
    // The first item decides: a drag that starts with a web link is no drop of files,
    // whatever follows it.
    if (urls.isEmpty() || !urls.constFirst().isLocalFile())
        return files;
    for (const QUrl &url : urls) {
        if (url.isLocalFile())
            files.append(url.toLocalFile());
    }
    return files;
}

bool FileDropFilter::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        break;
    default:
        return QObject::eventFilter(watched, event);
    }
    // QDragEnterEvent derives from QDragMoveEvent, which derives from QDropEvent.
    auto *drop = static_cast<QDropEvent *>(event);
    const QStringList files = localFiles(drop->mimeData());
    if (files.isEmpty())
        return false;
    if (drop->possibleActions() & Qt::CopyAction)
        drop->setDropAction(Qt::CopyAction);
    drop->accept();
    if (event->type() == QEvent::Drop) {
        // Later, from the event loop: a question or a file chooser shown inside the drop
        // itself would keep the file manager waiting for the drop to finish.
        QMetaObject::invokeMethod(
            this, [this, files] { m_handler(files); }, Qt::QueuedConnection);
    }
    return true;
}

} // namespace keyloft::app
