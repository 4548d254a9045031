#pragma once

#include <QObject>
#include <QStringList>
#include <functional>

class QMimeData;
class QWidget;

namespace keyloft::app {

// Makes a window a target for files dropped from a file manager, everywhere on it:
// a drag whose first item is a local file is accepted (as a copy, so the source never
// deletes it) by the window and by every control of it that takes drops of its own,
// such as the text area, which therefore never inserts a dropped file's name as text.
// Drags of anything else, also those that carry local files after a first item that is
// none, pass to the controls as before.
//
// The dropped names reach the handler in the order the drag gave them, once control
// has returned to the event loop: the drag ends before any question or chooser the
// handler shows.
class FileDropFilter final : public QObject
{
    Q_OBJECT

public:
    using Handler = std::function<void(const QStringList &fileNames)>;

    FileDropFilter(Handler handler, QObject *parent = nullptr);

    // Accepts file drops on window and on its controls that exist now.
    void watch(QWidget *window);

    // The local file paths among the drag's URLs, in their order; none when its first
    // URL is no local file.
    static QStringList localFiles(const QMimeData *data);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Q_DISABLE_COPY_MOVE(FileDropFilter)

    Handler m_handler;
};

} // namespace keyloft::app
