// Every window of the program, each as the program opens it: no two of its captions
// mark the same access key, so that Alt and a letter reaches the one control it names.
#include "app/controls/accesskeys.h"
#include "app/practicemenu/practicetools.h"
#include "app/sound/nosoundnotice.h"
#include "app/statistics/statisticswindow.h"
#include "app/widgets/designfonts.h"
#include "modalscript.h"
#include "windowfixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTabBar>
#include <QTest>

using keyloft::app::markedAccessKey;

namespace {

// The captions of window that mark an access key, by key: its buttons, the labels that
// name a field, its group boxes and tabs, its menu bar's menus; a menu's items. Hidden
// ones count too, for they come into sight with others.
QMultiMap<QChar, QString> captionsByKey(const QWidget *window)
{
    QMultiMap<QChar, QString> keys;
    const auto add = [&keys](const QString &caption) {
        const QChar key = markedAccessKey(caption);
        if (!key.isNull())
            keys.insert(key, caption);
    };
    if (const auto *menu = qobject_cast<const QMenu *>(window)) {
        for (const QAction *item : menu->actions())
            add(item->text());
        return keys;
    }
    for (const QWidget *widget : window->findChildren<QWidget *>()) {
        // A menu or dialog of the window's is a window of its own.
        if (widget->window() != window)
            continue;
        if (const auto *button = qobject_cast<const QAbstractButton *>(widget)) {
            add(button->text());
        } else if (const auto *label = qobject_cast<const QLabel *>(widget)) {
            if (label->buddy())
                add(label->text());
        } else if (const auto *group = qobject_cast<const QGroupBox *>(widget)) {
            add(group->title());
        } else if (const auto *tabs = qobject_cast<const QTabBar *>(widget)) {
            for (int i = 0; i < tabs->count(); ++i)
                add(tabs->tabText(i));
        } else if (const auto *bar = qobject_cast<const QMenuBar *>(widget)) {
            for (const QAction *menu : bar->actions())
                add(menu->text());
        }
    }
    return keys;
}

// "Alt+W: &Words from:, &Write" for each key that more than one caption marks.
QStringList sharedKeys(const QWidget *window)
{
    const QMultiMap<QChar, QString> keys = captionsByKey(window);
    QStringList shared;
    for (const QChar key : keys.uniqueKeys()) {
        if (keys.count(key) > 1)
            shared << QStringLiteral("Alt+%1: %2").arg(key).arg(keys.values(key).join(", "));
    }
    return shared;
}

} // namespace

class AccessKeysTest : public QObject, protected WindowFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { keyloft::app::installDesignFontFallbacks(); }
    void init()
    {
        QVERIFY(openWindow());
        m_window->practiceTools().setCourseClock(clock());
    }
    void cleanup() { closeWindow(); }

    void noTwoCaptionsOfAWindowShareAKey_data();
    void noTwoCaptionsOfAWindowShareAKey();
};

void AccessKeysTest::noTwoCaptionsOfAWindowShareAKey_data()
{
    // kind: "main" the main window; "menu" a menu of it; "modal" the window a menu item
    // shows modally (text: the text area's, for it to work on); "open" the window of
    // that object name a menu item opens; "notice" the notice of lost sound.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("text");

    QTest::newRow("main window") << "main"
                                 << ""
                                 << ""
                                 << "";
    for (const char *menu : {"File1", "Options1", "mnuPractice", "Help1"})
        QTest::newRow(menu) << "menu" << menu << ""
                            << "";
    QTest::newRow("File > New, text changed") << "modal"
                                              << ""
                                              << "New1"
                                              << "CQ";
    QTest::newRow("File > Open") << "modal"
                                 << ""
                                 << "Open1"
                                 << "";
    QTest::newRow("File > Save As") << "modal"
                                    << ""
                                    << "SaveAs1"
                                    << "CQ";
    QTest::newRow("Options > Font") << "modal"
                                    << ""
                                    << "mnuFont"
                                    << "";
    QTest::newRow("Help > Help") << "modal"
                                 << ""
                                 << "mnuHelp1"
                                 << "";
    QTest::newRow("Help > About") << "modal"
                                  << ""
                                  << "About1"
                                  << "";
    QTest::newRow("sound lost") << "notice"
                                << ""
                                << ""
                                << "";
    QTest::newRow("Course") << "open"
                            << "CourseWindow"
                            << "mnuCourse"
                            << "";
    QTest::newRow("Character Drill") << "open"
                                     << "DrillWindow"
                                     << "mnuCharacterDrill"
                                     << "";
    QTest::newRow("Practice Text") << "open"
                                   << "PracticeTextWindow"
                                   << "mnuPracticeText"
                                   << "";
    QTest::newRow("Band Conditions") << "open"
                                     << "BandConditionsWindow"
                                     << "mnuBandConditions"
                                     << "";
    QTest::newRow("Check Copy") << "open"
                                << "CheckCopyWindow"
                                << "mnuCheckCopy"
                                << "";
    QTest::newRow("Statistics") << "open"
                                << "StatisticsWindow"
                                << "mnuStatistics"
                                << "";
    QTest::newRow("Export Sound") << "modal"
                                  << ""
                                  << "mnuExportSound"
                                  << "PARIS";
    QTest::newRow("Export Sound, nothing to export: error") << "modal"
                                                            << ""
                                                            << "mnuExportSound"
                                                            << "";
    QTest::newRow("Guide") << "open"
                           << "PracticeGuideWindow"
                           << "mnuPracticeGuide"
                           << "";
}

void AccessKeysTest::noTwoCaptionsOfAWindowShareAKey()
{
    QFETCH(QString, kind);
    QFETCH(QString, name);
    QFETCH(QString, item);
    QFETCH(QString, text);
    QStringList shared;
    int inspected = 0;
    const auto inspect = [&](const QWidget *window) {
        ++inspected;
        shared << sharedKeys(window);
    };
    if (kind == QLatin1String("main")) {
        inspect(m_window.get());
    } else if (kind == QLatin1String("menu")) {
        inspect(child<QMenu>(name));
    } else if (kind == QLatin1String("notice")) {
        keyloft::app::NoSoundNotice notice(m_window.get());
        notice.soundLost(QStringLiteral("No sound server"));
        QVERIFY(notice.message());
        inspect(notice.message());
    } else if (kind == QLatin1String("modal")) {
        memoAdapter().setText(text);
        memoAdapter().setModified(!text.isEmpty());
        // Closed once seen: a confirmation is cancelled, a chooser chooses nothing.
        ModalScript script([&](QWidget *modal) {
            inspect(modal);
            modal->close();
        });
        child<QAction>(item)->trigger();
    } else {
        child<QAction>(item)->trigger();
        auto *opened = m_window->findChild<QWidget *>(name);
        QVERIFY(opened && QTest::qWaitForWindowExposed(opened));
        if (auto *statistics = qobject_cast<keyloft::app::StatisticsWindow *>(opened))
            QVERIFY(QTest::qWaitFor([statistics] { return !statistics->isLoading(); }));
        inspect(opened);
    }
    QCOMPARE(inspected, 1);
    QVERIFY2(shared.isEmpty(), qPrintable(shared.join(u'\n')));
}

QTEST_MAIN(AccessKeysTest)
#include "accesskeys_test.moc"
