// Every window of the Practice menu as the program opens it beside the main window, on
// screens of three sizes side by side (three-screens.json; under with-openbox.sh, the
// rows of its one screen): every caption, chart label and table cell whole and apart,
// as placed and at the least size the window can be made; and the notice of lost sound
// beside the main window too, clear of its text and send buttons.
// KEYLOFT_WINDOW_PICTURES=FOLDER keeps a picture of the screen for each row there.
#include "app/checkcopy/checkcopywindow.h"
#include "app/course/coursewindow.h"
#include "app/pileup/pileupwindow.h"
#include "app/practicemenu/practicetools.h"
#include "app/race/callsignracewindow.h"
#include "app/sound/nosoundnotice.h"
#include "app/statistics/statisticswindow.h"
#include "app/widgets/designfonts.h"
#include "modalscript.h"
#include "pileupplayer.h"
#include "practice/callsignrace.h"
#include "practice/pileup/livepileup.h"
#include "practice/pileup/pileup.h"
#include "practice/randomsource.h"
#include "progress/racerecord.h"
#include "readable.h"
#include "shell/historyfile.h"
#include "windowfixture.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMap>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTreeView>

using keyloft::app::CallsignRaceWindow;
using keyloft::app::CheckCopyWindow;
using keyloft::app::CourseWindow;
using keyloft::app::StatisticsWindow;
using keyloft::shell::HistoryRecord;

namespace {

// How long a window manager may take to frame a window on a busy machine.
constexpr int kFramePatienceMs = 20000;

// The screens the windows are opened on, as three-screens.json has them.
const QList<QSize> kScreenSizes = {QSize(1024, 768), QSize(1280, 800), QSize(1920, 1080)};

// One check of each character in characters, the i-th copied right `right(i)` times
// of ten.
HistoryRecord tenOfEach(const QDateTime &time, HistoryRecord::RunKind kind,
                        const QString &characters, const std::function<int(int)> &right)
{
    HistoryRecord record;
    record.time = time;
    record.kind = kind;
    for (int i = 0; i < characters.size(); ++i) {
        keyloft::shell::CharacterCounts &counts = record.characters[characters.at(i).unicode()];
        counts.sent = 10;
        counts.correct = right(i);
        counts.missed = 10 - counts.correct;
        record.sent += counts.sent;
        record.correct += counts.correct;
    }
    return record;
}

// A learner's history with something on every page of Statistics: 40 characters with
// figures of one decimal, a course taken to lesson 12 over two weeks, drills answered
// in up to 1.5 seconds, and checks heard through noise from -10 to +30 dB.
QList<HistoryRecord> learnersHistory()
{
    const QString characters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,?/");
    const QDateTime start(QDate(2026, 11, 2), QTime(19, 5), Qt::UTC);
    QList<HistoryRecord> history;
    for (int day = 0; day < 14; ++day) {
        const QDateTime evening = start.addDays(day);
        HistoryRecord letters = tenOfEach(evening, HistoryRecord::RunKind::Letters, characters,
                                          [day](int i) { return (i * 7 + day) % 11 % 10; });
        history << letters;
        HistoryRecord lesson =
            tenOfEach(evening.addSecs(600), HistoryRecord::RunKind::Course,
                      characters.left(2 + day), [day](int i) { return 10 - (i + day) % 3; });
        lesson.course = keyloft::shell::CourseLessonFields{1 + day * 11 / 13, 20, 10};
        history << lesson;
        HistoryRecord heard = tenOfEach(evening.addSecs(1200), HistoryRecord::RunKind::Text,
                                        QStringLiteral("PARIS"), [day](int) { return day % 10; });
        heard.snrTenthsDb = (day * 3 - 10) * 10;
        history << heard;
    }
    HistoryRecord drill;
    drill.time = start.addDays(14);
    drill.kind = HistoryRecord::RunKind::Drill;
    drill.drill = keyloft::shell::DrillFields{20, 24};
    for (int i = 0; i < characters.size(); ++i) {
        drill.characters[characters.at(i).unicode()] = {3, 3, 0, {}, 1500 - 35 * i};
        drill.sent += 3;
        drill.correct += 3;
    }
    history << drill;
    return history;
}

// Races of ten callsigns over a fortnight, some copied right at each speed up to a top
// that grows, with a repeat now and then.
QList<HistoryRecord> racesOfAFortnight()
{
    const QDateTime start(QDate(2026, 11, 2), QTime(20, 15), Qt::UTC);
    const QStringList callsigns = {"DL1ABC", "K9XYZ", "JA1QRP", "G4Z",    "VK2/W1AW",
                                   "F5AB",   "EA7XX", "OH2BH",  "ZL1AAA", "PA3/DL4XY/P"};
    QList<HistoryRecord> races;
    for (int day = 0; day < 14; day += 2) {
        keyloft::practice::CallsignRace race(callsigns, {20 + day / 2, 1, 2});
        for (qsizetype i = 0; i < callsigns.size(); ++i) {
            if (i % 4 == 3)
                race.repeat();
            race.answer((i + day) % 3 == 0 ? QStringLiteral("K1ABC") : callsigns.at(i),
                        400 + 37 * int(i));
        }
        races << keyloft::progress::raceRecord(race, start.addDays(day));
    }
    return races;
}

// The seed of every race: the same callsigns in every picture.
class FixedSeed final : public keyloft::practice::RandomSource
{
public:
    int draw(int) override { return 4242; }
    void reseed() override {}
};

QString withoutAccessKey(QString caption)
{
    return caption.remove(u'&');
}

} // namespace

class PracticeWindowsTest : public QObject, protected WindowFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { keyloft::app::installDesignFontFallbacks(); }
    void cleanup()
    {
        closeWindow();
        m_pileupPlayer.reset();
    }

    void placedBesideTheMainWindow_everyTextReadable_data();
    void placedBesideTheMainWindow_everyTextReadable();
    void noSoundNotice_besideTheMainWindowClearOfTheWork_data();
    void noSoundNotice_besideTheMainWindowClearOfTheWork();

private:
    // The screen of that size; none when there is none here.
    static QScreen *screenOfSize(QSize size);
    // The main window as the program starts it on a desktop of that screen alone:
    // centred on it.
    bool openMainWindowOn(QScreen *screen);
    // Waits for the window manager's frame of a window shown, and keeps a picture of
    // the screen when asked to.
    static void waitForFrame(QWidget *window, QScreen *screen);
    // Opens the window the menu item named opens, filled as a learner would have it;
    // the modal Export Sound is handed to inspect while it is open.
    QWidget *openFilled(const QString &item, const QString &tab,
                        const std::function<void(QWidget *)> &inspect);
    void sendText(const QString &text)
    {
        memoAdapter().setText(text);
        memoAdapter().setSelStart(0);
        QTest::mouseClick(child<QPushButton>(QStringLiteral("btnText")), Qt::LeftButton);
    }
    keyloft::app::PracticeTools &tools() const { return m_window->practiceTools(); }

    std::unique_ptr<PileupPlayer> m_pileupPlayer;
};

QScreen *PracticeWindowsTest::screenOfSize(QSize size)
{
    for (QScreen *candidate : QGuiApplication::screens()) {
        if (candidate->size() == size)
            return candidate;
    }
    return nullptr;
}

void PracticeWindowsTest::waitForFrame(QWidget *window, QScreen *screen)
{
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // Under a window manager its frame comes a moment after the window. Now and then
    // openbox gives none to a modal window opened just after the row before closed
    // one; its own geometry then stands in.
    if (QGuiApplication::platformName() == QLatin1String("xcb") &&
        !QTest::qWaitFor([window] { return window->frameGeometry() != window->geometry(); },
                         kFramePatienceMs))
        qWarning("no frame from the window manager");
    QCoreApplication::processEvents();
    // The picture, for a person to look at, when a folder is given for it.
    const QString folder = qEnvironmentVariable("KEYLOFT_WINDOW_PICTURES");
    if (!folder.isEmpty()) {
        // A moment for the window manager and the server to draw it all.
        QTest::qWait(300);
        const QString name =
            QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-').toLower();
        screen->grabWindow(0).save(QDir(folder).filePath(name + QStringLiteral(".png")));
    }
}

bool PracticeWindowsTest::openMainWindowOn(QScreen *screen)
{
    createWindow();
    for (const HistoryRecord &record : learnersHistory()) {
        if (!keyloft::shell::appendHistory(tools().historyPath(), record).ok())
            return false;
    }
    tools().setCourseClock(clock());
    m_pileupPlayer = std::make_unique<PileupPlayer>();
    tools().setPileupPlayer(*m_pileupPlayer);
    m_window->setScreen(screen);
    m_window->show();
    if (!QTest::qWaitForWindowActive(m_window.get()))
        return false;
    // Under a window manager the frame comes a moment after the window.
    if (QGuiApplication::platformName() == QLatin1String("xcb") &&
        !QTest::qWaitFor([this] { return m_window->frameGeometry() != m_window->geometry(); },
                         kFramePatienceMs))
        return false;
    const QSize outer = m_window->frameGeometry().size();
    const QRect desktop = screen->geometry();
    m_window->move(desktop.x() + (desktop.width() - outer.width()) / 2,
                   desktop.y() + (desktop.height() - outer.height()) / 2);
    return QTest::qWaitFor([&] { return m_window->screen() == screen; }, kFramePatienceMs);
}

QWidget *PracticeWindowsTest::openFilled(const QString &item, const QString &tab,
                                         const std::function<void(QWidget *)> &inspect)
{
    if (item == QLatin1String("mnuCheckCopy")) {
        // A copy with letters wrong, missed and extra, longer than a line of the
        // comparison, one figure mistaken for six others.
        sendText(QStringLiteral("CQ CQ CQ DE DL1ABC DL1ABC PSE K = TNX FER CALL UR RST 579 579 "
                                "QTH BERLIN BERLIN NAME HANS HANS 73 73 73 73 SK"));
        child<QAction>(item)->trigger();
        auto *check = m_window->findChild<CheckCopyWindow *>();
        check->findChild<QPlainTextEdit *>(QStringLiteral("copyEdit"))
            ->setPlainText(QStringLiteral("CQ CQ CQ DE DL1ABG DL1AB PSE K = TNX FER CAL UR RST 5T9 "
                                          "5N9 QTH BERLIM BERLIN NAMW HANS HANSS B3 G3 Z3 Q3 SK"));
        check->check();
        return check->findChild<QTableWidget *>(QStringLiteral("characterTable"))->rowCount() > 0
                   ? check
                   : nullptr;
    }
    if (item == QLatin1String("mnuExportSound")) {
        // In the folder last exported to: the learner's data folder, of known files.
        QSettings(tools().settingsPath(), QSettings::IniFormat)
            .setValue(QStringLiteral("Export/Folder"), m_dataHome->path());
        memoAdapter().setText(QStringLiteral("PARIS"));
        ModalScript script([&](QWidget *dialog) {
            // The folder's files are listed a moment after the dialog opens.
            const auto *files = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
            if (files && QTest::qWaitFor(
                             [files] { return files->model()->rowCount(files->rootIndex()) > 0; }))
                inspect(dialog);
            dialog->close();
        });
        child<QAction>(item)->trigger();
        return nullptr;
    }
    static const QMap<QString, QString> windowOf = {
        {"mnuCourse", "CourseWindow"},
        {"mnuCharacterDrill", "DrillWindow"},
        {"mnuPracticeText", "PracticeTextWindow"},
        {"mnuBlindCopy", "BlindCopyWindow"},
        {"mnuCallsignRace", "CallsignRaceWindow"},
        {"mnuPileup", "PileupWindow"},
        {"mnuBandConditions", "BandConditionsWindow"},
        {"mnuStatistics", "StatisticsWindow"},
        {"mnuPracticeGuide", "PracticeGuideWindow"},
    };
    child<QAction>(item)->trigger();
    auto *window = m_window->findChild<QWidget *>(windowOf.value(item));
    if (!window)
        return nullptr;
    if (item == QLatin1String("mnuCourse")) {
        // A lesson of one minute copied with every fifth character wrong: the result
        // below it, with its table of mistakes.
        auto *course = qobject_cast<CourseWindow *>(window);
        course->findChild<QSpinBox *>(QStringLiteral("minutesSpin"))->setValue(1);
        auto *copy = course->findChild<QPlainTextEdit *>(QStringLiteral("copyEdit"));
        QTimer::singleShot(0, course, [course, copy] {
            QString typed = course->lessonText().toLower();
            int characters = 0;
            for (QChar &ch : typed) {
                if (ch != u' ' && ++characters % 5 == 0)
                    ch = u'x';
            }
            QTest::keyClicks(copy, typed);
        });
        QTest::keyClick(copy, Qt::Key_Return);
        // The lesson sounds on the virtual clock as the event loop runs.
        if (!QTest::qWaitFor([course] { return !course->isPlaying(); }, 60000))
            return nullptr;
        // The copy is done: Enter checks it.
        QTest::keyClick(copy, Qt::Key_Return);
        if (course->findChild<QTableWidget *>(QStringLiteral("characterTable"))->rowCount() == 0)
            return nullptr;
    }
    if (auto *race = qobject_cast<CallsignRaceWindow *>(window)) {
        // Five callsigns answered right, wrong, twice heard and right, and so on, as a
        // learner would; during play the next one is being typed.
        race->setRandomSource(std::make_unique<FixedSeed>());
        race->findChild<QSpinBox *>(QStringLiteral("callsignsSpin"))->setValue(5);
        QTest::keyClick(race, Qt::Key_Return);
        auto *copy = race->findChild<QLineEdit *>(QStringLiteral("copyEdit"));
        const int answers = tab == QLatin1String("during play") ? 3 : 5;
        for (int i = 0; i < answers; ++i) {
            if (!QTest::qWaitFor([race] { return race->awaitedSince().has_value(); }))
                return nullptr;
            const QString callsign = race->race()->current();
            if (i == 2) {
                QTest::keyClick(copy, Qt::Key_F6);
                if (!QTest::qWaitFor([race] { return race->awaitedSince().has_value(); }))
                    return nullptr;
            }
            QTest::keyClicks(copy, i == 1 ? callsign.left(callsign.size() - 1) : callsign);
            QTest::keyClick(copy, Qt::Key_Return);
        }
        if (answers < 5) {
            if (!QTest::qWaitFor([race] { return race->awaitedSince().has_value(); }))
                return nullptr;
            QTest::keyClicks(copy, race->race()->current().left(2));
        } else if (!QTest::qWaitFor([race] { return !race->isRunning(); })) {
            return nullptr;
        }
    }
    if (auto *pileup = qobject_cast<keyloft::app::PileupWindow *>(window)) {
        // Two QSOs logged and a third answered, and with "ended" the log checked.
        pileup->findChild<QLineEdit *>(QStringLiteral("ownCallEdit"))
            ->setText(QStringLiteral("K1LT"));
        pileup->findChild<QSpinBox *>(QStringLiteral("activitySpin"))->setValue(100);
        QTest::keyClick(pileup, Qt::Key_F1);
        auto *entry = pileup->findChild<QLineEdit *>(QStringLiteral("entryEdit"));
        const auto firstCalling = [&] {
            const std::int64_t now = m_pileupPlayer->heardInPileup();
            return pileup->pileup()->inspect([now](const keyloft::practice::Pileup &p) {
                const QList<int> onAir = p.callersOnAir(now);
                return onAir.isEmpty() ? keyloft::practice::PileupCaller()
                                       : p.callers()[std::size_t(onAir.front())];
            });
        };
        for (int qso = 0; qso < 3; ++qso) {
            m_pileupPlayer->play(pileupSamples(qso == 0 ? 6 : 3));
            const keyloft::practice::PileupCaller caller = firstCalling();
            QTest::keyClicks(entry, caller.call.isEmpty() ? QStringLiteral("?") : caller.call);
            QTest::keyClick(entry, Qt::Key_Return);
            if (qso == 2)
                break;
            m_pileupPlayer->play(pileupSamples(4));
            QTest::keyClicks(entry, qso == 0 ? caller.exchange : QStringLiteral("5NN 1"));
            QTest::keyClick(entry, Qt::Key_Return);
        }
        if (tab == QLatin1String("ended"))
            QTest::keyClick(pileup, Qt::Key_Escape);
    }
    if (auto *statistics = qobject_cast<StatisticsWindow *>(window)) {
        if (tab == QLatin1String("Races")) {
            for (const HistoryRecord &race : racesOfAFortnight()) {
                if (!keyloft::shell::appendHistory(tools().historyPath(), race).ok())
                    return nullptr;
            }
            statistics->reload();
        }
        if (!QTest::qWaitFor([statistics] { return !statistics->isLoading(); }, 10000))
            return nullptr;
        auto *pages = statistics->findChild<QTabWidget *>(QStringLiteral("statisticsPages"));
        for (int i = 0; i < pages->count(); ++i) {
            if (withoutAccessKey(pages->tabText(i)) == tab)
                pages->setCurrentIndex(i);
        }
        if (withoutAccessKey(pages->tabText(pages->currentIndex())) != tab)
            return nullptr;
    }
    return window;
}

void PracticeWindowsTest::placedBesideTheMainWindow_everyTextReadable_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("tab");

    const QList<std::pair<QString, QString>> windows = {
        {"mnuCourse", ""},
        {"mnuCharacterDrill", ""},
        {"mnuPracticeText", ""},
        {"mnuBlindCopy", ""},
        {"mnuCallsignRace", "during play"},
        {"mnuCallsignRace", "at the end"},
        {"mnuPileup", ""},
        {"mnuPileup", "ended"},
        {"mnuBandConditions", ""},
        {"mnuCheckCopy", ""},
        {"mnuStatistics", "Characters"},
        {"mnuStatistics", "Checks over time"},
        {"mnuStatistics", "Course"},
        {"mnuStatistics", "Reaction time"},
        {"mnuStatistics", "Against noise"},
        {"mnuStatistics", "Races"},
        {"mnuExportSound", ""},
        {"mnuPracticeGuide", ""},
    };
    for (const QSize screen : kScreenSizes) {
        for (const auto &[item, tab] : windows) {
            const QString row = QStringLiteral("%1x%2 %3%4")
                                    .arg(screen.width())
                                    .arg(screen.height())
                                    .arg(item.mid(3), tab.isEmpty() ? QString() : u' ' + tab);
            QTest::newRow(qPrintable(row)) << screen << item << tab;
        }
    }
}

void PracticeWindowsTest::placedBesideTheMainWindow_everyTextReadable()
{
    QFETCH(QSize, screen);
    QFETCH(QString, item);
    QFETCH(QString, tab);
    QScreen *shownOn = screenOfSize(screen);
    if (!shownOn)
        QSKIP("no screen of this size here");
    QVERIFY(openMainWindowOn(shownOn));

    QStringList faults;
    QRect frame;
    const QRect available = shownOn->availableGeometry();
    const auto inspect = [&](QWidget *window) {
        waitForFrame(window, shownOn);
        if (QTest::currentTestFailed())
            return;
        faults = readable::unreadableParts(window);
        frame = window->frameGeometry();
        // Made as small as it goes, it is still read whole. (Qt's own file chooser
        // is left as Qt made it: its lists scroll.)
        if (!qobject_cast<QFileDialog *>(window)) {
            const QSize placed = window->size();
            window->resize(1, 1);
            QCoreApplication::processEvents();
            for (const QString &fault : readable::unreadableParts(window))
                faults << QStringLiteral("at %1 x %2: %3")
                              .arg(window->width())
                              .arg(window->height())
                              .arg(fault);
            window->resize(placed);
            QCoreApplication::processEvents();
        }
    };
    QWidget *window = openFilled(item, tab, inspect);
    if (window)
        inspect(window);
    QVERIFY2(frame.isValid(), "the window did not open, or not as the row fills it");
    QVERIFY2(available.contains(frame), qPrintable(QStringLiteral("%1,%2 %3x%4 beyond the screen")
                                                       .arg(frame.x())
                                                       .arg(frame.y())
                                                       .arg(frame.width())
                                                       .arg(frame.height())));
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
}

void PracticeWindowsTest::noSoundNotice_besideTheMainWindowClearOfTheWork_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<bool>("soundBack");
    QTest::addColumn<bool>("windowMoved");
    for (const QSize screen : kScreenSizes) {
        const QString size = QStringLiteral("%1x%2").arg(screen.width()).arg(screen.height());
        QTest::addRow("%s no sound", qPrintable(size)) << screen << false << false;
        QTest::addRow("%s sound is back", qPrintable(size)) << screen << true << false;
        // As when a window manager frames and centres the window once the notice is up.
        QTest::addRow("%s window moved onto it", qPrintable(size)) << screen << false << true;
    }
}

void PracticeWindowsTest::noSoundNotice_besideTheMainWindowClearOfTheWork()
{
    QFETCH(QSize, screen);
    QFETCH(bool, soundBack);
    QFETCH(bool, windowMoved);
    QScreen *shownOn = screenOfSize(screen);
    if (!shownOn)
        QSKIP("no screen of this size here");
    QVERIFY(openMainWindowOn(shownOn));

    keyloft::app::NoSoundNotice notice(m_window.get());
    notice.soundLost(QStringLiteral("there is no audio output (no sound server: Connection "
                                    "refused)"));
    if (soundBack)
        notice.soundBack();
    QMessageBox *message = notice.message();
    QVERIFY(message);
    waitForFrame(message, shownOn);
    if (QTest::currentTestFailed())
        return;
    // What the notice covers of the text the user copies into and the buttons that send
    // and stop, or of what lies beyond the screen.
    const auto covered = [&] {
        const QRect frame = message->frameGeometry();
        const auto place = [](const QRect &r) {
            return QStringLiteral("%1,%2 %3x%4")
                .arg(r.x())
                .arg(r.y())
                .arg(r.width())
                .arg(r.height());
        };
        QStringList faults;
        if (!shownOn->availableGeometry().contains(frame))
            faults << QStringLiteral("%1 beyond the screen").arg(place(frame));
        for (const char *name : {"Memo", "Panel2", "btnStop"}) {
            const auto *control = child(QLatin1String(name));
            const QRect work(control->mapToGlobal(QPoint(0, 0)), control->size());
            if (frame.intersects(work))
                faults << QStringLiteral("%1 over %2 at %3").arg(place(frame), name, place(work));
        }
        return faults.join(u'\n');
    };
    QVERIFY2(covered().isEmpty(), qPrintable(covered()));
    if (windowMoved) {
        const QPoint onto = message->frameGeometry().topLeft();
        m_window->move(onto);
        QTRY_COMPARE_WITH_TIMEOUT(m_window->frameGeometry().topLeft(), onto, kFramePatienceMs);
        QTRY_VERIFY2_WITH_TIMEOUT(covered().isEmpty(), qPrintable(covered()), kFramePatienceMs);
    }
}

QTEST_MAIN(PracticeWindowsTest)
#include "practicewindows_test.moc"
