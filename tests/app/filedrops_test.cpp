// Files dropped onto the real main window: wherever they land, the drop handler gets
// their names and loads the first; no control takes them as text.
#include "app/mainwindow/mainwindow.h"
#include "app/textarea/memoadapter.h"
#include "app/widgets/designfonts.h"
#include "app/widgets/spinedit.h"
#include "keying/virtualclock.h"
#include "modalscript.h"
#include "windowfixture.h"

#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

using keyloft::app::MainWindow;
using keyloft::app::MainWindowUi;
using keyloft::app::SpinEdit;
using keyloft::app::WindowHost;
using keyloft::keying::KeyingEvent;
using keyloft::keying::VirtualClock;

namespace {

bool writeDropFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// What a file manager offers for dragged files: their URLs, and their paths as text.
std::unique_ptr<QMimeData> filesData(const QStringList &paths)
{
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls.append(QUrl::fromLocalFile(path));
    data->setUrls(urls);
    data->setText(paths.join(u'\n'));
    return data;
}

struct DropResult
{
    QString target; // object name of the widget that received the drop
    bool accepted = false;
    Qt::DropAction action = Qt::IgnoreAction;
};

// Drags data onto the window at pos (window coordinates) and drops it there, as Qt's
// window handling does: the drag goes to the widget under the cursor or, when that one
// takes no drops, to the nearest parent that does.
DropResult dropAt(QWidget *window, QPoint pos, const QMimeData *data)
{
    QWidget *target = window->childAt(pos);
    if (!target)
        target = window;
    while (!target->isWindow() && !target->acceptDrops())
        target = target->parentWidget();
    DropResult result;
    // Qt's own parts of a control by the control's name and theirs, or their class.
    const QString name = target->objectName().isEmpty()
                             ? QLatin1String(target->metaObject()->className())
                             : target->objectName();
    const bool part = name.startsWith(u'Q') || name.startsWith(QLatin1String("qt_"));
    result.target =
        part && target->parentWidget() ? target->parentWidget()->objectName() + u'/' + name : name;
    if (!target->acceptDrops())
        return result;
    const QPoint local = target->mapFrom(window, pos);
    const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    QDragEnterEvent enter(local, offered, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return result;
    QDragMoveEvent move(local, offered, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QDropEvent drop(local, offered, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    result.accepted = drop.isAccepted();
    result.action = drop.dropAction();
    return result;
}

} // namespace

class FileDropsTest : public QObject, protected WindowFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void filesDroppedAnywhere_firstLoaded_data();
    void filesDroppedAnywhere_firstLoaded();
    void otherDrags_stayWithTheControls_data();
    void otherDrags_stayWithTheControls();
    void dropDuringRun_replacesText_data();
    void dropDuringRun_replacesText();
    void longPath_takenWhole();

private:
    QPoint centreOf(const QString &name) const;
    QPlainTextEdit *memoEdit() const { return m_window->findChild<QPlainTextEdit *>("Memo"); }

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_first;
    QString m_second;
};

void FileDropsTest::initTestCase()
{
    keyloft::app::installDesignFontFallbacks();
}

void FileDropsTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_first = m_dir->filePath(QStringLiteral("first lesson.txt"));
    m_second = m_dir->filePath(QStringLiteral("second.txt"));
    QVERIFY(writeDropFile(m_first, "FIRST\nFILE"));
    QVERIFY(writeDropFile(m_second, "SECOND"));
    QVERIFY(startWindow(m_dir->filePath(QStringLiteral("keyloft.ini"))));
}

void FileDropsTest::cleanup()
{
    closeWindow();
    m_dir.reset();
}

QPoint FileDropsTest::centreOf(const QString &name) const
{
    if (name == QLatin1String("Morse"))
        return QPoint(m_window->width() - 3, m_window->height() - 3);
    const auto *widget = m_window->findChild<QWidget *>(name);
    Q_ASSERT(widget);
    return widget->mapTo(m_window.get(), widget->rect().center());
}

void FileDropsTest::filesDroppedAnywhere_firstLoaded_data()
{
    QTest::addColumn<QString>("spot");
    QTest::addColumn<QString>("target");
    QTest::newRow("text area") << "Memo"
                               << "Memo/qt_scrollarea_viewport";
    QTest::newRow("tone field") << "spFreq"
                                << "spFreq/QLineEdit";
    QTest::newRow("send button") << "btnLetters"
                                 << "Morse";
    QTest::newRow("speed bar") << "SpeedT"
                               << "Morse";
    QTest::newRow("busy lamp") << "Shape1"
                               << "Morse";
    QTest::newRow("menu bar") << "MainMenu1"
                              << "Morse";
    QTest::newRow("window corner") << "Morse"
                                   << "Morse";
}

void FileDropsTest::filesDroppedAnywhere_firstLoaded()
{
    QFETCH(QString, spot);
    QFETCH(QString, target);
    memoAdapter().setText(QStringLiteral("OLD"));
    auto *tone = m_window->findChild<SpinEdit *>(QStringLiteral("spFreq"));
    const QString toneText = tone->text();

    const auto data = filesData({m_first, m_second});
    const DropResult result = dropAt(m_window.get(), centreOf(spot), data.get());
    QCOMPARE(result.target, target);
    QVERIFY(result.accepted);
    // A copy: the file manager must never delete what was dropped.
    QCOMPARE(result.action, Qt::CopyAction);

    // The handler runs once the drop has returned to the event loop.
    QCOMPARE(memoAdapter().text(), QStringLiteral("OLD"));
    QTRY_COMPARE(memoAdapter().text(), QStringLiteral("FIRST\r\nFILE"));
    QVERIFY(!memoAdapter().isModified());
    QCOMPARE(tone->text(), toneText);
    QCOMPARE(m_window->focusWidget(), memoEdit());
}

// Drags that carry no local file are no drop of files: the controls deal with them as
// they always do (the text area inserts dragged text), and nothing is loaded.
void FileDropsTest::otherDrags_stayWithTheControls_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::newRow("plain text") << "text"
                                << "OLDdragged";
    QTest::newRow("web link with its text") << "web"
                                            << "OLDhttps://example.org/a.txt";
    // Only the first item counts: a file after it is not loaded.
    QTest::newRow("web link, then a file") << "web, file"
                                           << "OLDhttps://example.org/a.txt";
}

void FileDropsTest::otherDrags_stayWithTheControls()
{
    QFETCH(QString, kind);
    QFETCH(QString, text);
    memoAdapter().setText(QStringLiteral("OLD"));
    QMimeData data;
    if (kind.startsWith(QLatin1String("web"))) {
        QList<QUrl> urls{QUrl(QStringLiteral("https://example.org/a.txt"))};
        if (kind.endsWith(QLatin1String("file")))
            urls.append(QUrl::fromLocalFile(m_first));
        data.setUrls(urls);
        data.setText(QStringLiteral("https://example.org/a.txt"));
    } else {
        data.setText(QStringLiteral("dragged"));
    }
    // Just after the last character of the text.
    auto *memo = memoEdit();
    memo->moveCursor(QTextCursor::End);
    const QRect end = memo->cursorRect();
    const QPoint pos =
        memo->viewport()->mapTo(m_window.get(), QPoint(end.right() + 40, end.center().y()));
    ModalScript none({});
    const DropResult result = dropAt(m_window.get(), pos, &data);
    QCOMPARE(result.target, QStringLiteral("Memo/qt_scrollarea_viewport"));
    QVERIFY(result.accepted);
    // A dropped file is loaded by a queued call: once the posted events have been
    // delivered, any load would have happened.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(memoAdapter().text(), text);
    QCOMPARE(none.seen(), QStringList());
}

void FileDropsTest::dropDuringRun_replacesText_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<QStringList>("steps");
    using L = QStringList;
    // A random run goes on appending to the new text; during a Text run the File menu
    // is disabled but a drop still replaces the text being sent.
    QTest::newRow("Letters, unchanged text") << "btnLetters" << false << L{};
    QTest::newRow("Text, changed text, No") << "btnText" << true << L{"No"};
}

void FileDropsTest::dropDuringRun_replacesText()
{
    QFETCH(QString, button);
    QFETCH(bool, changed);
    QFETCH(QStringList, steps);
    memoAdapter().setText(QStringLiteral("PARIS PARIS PARIS"));
    memoAdapter().setModified(changed);
    bool dropped = false;
    bool stopped = false;
    bool runActiveAtPrompt = false;
    ModalScript script(steps);
    script.onShown = [&](QWidget *) {
        runActiveAtPrompt = window().session().runs().isRunActive();
    };
    const auto data = filesData({m_first});
    m_clock->onEvent = [&](const KeyingEvent &e) {
        if (e.kind != KeyingEvent::Kind::Events)
            return;
        if (!dropped && m_clock->nowMs() > 500) {
            dropped = true;
            QVERIFY(dropAt(m_window.get(), centreOf(QStringLiteral("Memo")), data.get()).accepted);
        } else if (dropped && !stopped && host().text().startsWith(QLatin1String("FIRST"))) {
            stopped = true;
            QTest::mouseClick(m_window->findChild<QPushButton *>("btnStop"), Qt::LeftButton);
        }
    };

    QTest::mouseClick(m_window->findChild<QPushButton *>(button), Qt::LeftButton);

    QVERIFY(!window().session().runs().isRunActive());
    QVERIFY(dropped);
    QCOMPARE(script.seen().size(), steps.size());
    QCOMPARE(runActiveAtPrompt, !steps.isEmpty());
    const QString text = host().text();
    QVERIFY2(text.startsWith(QLatin1String("FIRST\r\nFILE")), qPrintable(text));
    QVERIFY(!text.contains(QLatin1String("PARIS")));
    QVERIFY(sendPanelEnabled());
}

// Paths are not cut at 259 characters, as names from the shell once were.
void FileDropsTest::longPath_takenWhole()
{
    const QString folder = m_dir->filePath(QString(200, u'd'));
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + u'/' + QString(120, u'f') + QStringLiteral(".txt");
    QVERIFY(path.size() > 320);
    QVERIFY(writeDropFile(path, "LONG"));
    const auto data = filesData({path});
    QVERIFY(dropAt(m_window.get(), centreOf(QStringLiteral("Memo")), data.get()).accepted);
    QTRY_COMPARE(memoAdapter().text(), QStringLiteral("LONG"));
}

QTEST_MAIN(FileDropsTest)
#include "filedrops_test.moc"
