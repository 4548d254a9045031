// Practice > Course... on the real main window and a virtual clock: a lesson copied
// while it sounds, checked at once, kept in the history; Enter and Escape.
#include "app/course/coursewindow.h"
#include "app/designfonts.h"
#include "app/practicemenu/practicetools.h"
#include "app/practicemenu/statisticswindow.h"
#include "export/lessonexport.h"
#include "shell/historyfile.h"
#include "testfiles.h"
#include "windowfixture.h"

#include <QAction>
#include <QChartView>
#include <QComboBox>
#include <QLabel>
#include <QLineSeries>
#include <QPlainTextEdit>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using keyloft::app::CourseWindow;
using keyloft::app::StatisticsWindow;
using keyloft::shell::HistoryRecord;
using testfiles::readFile;
using testfiles::writeFile;

class CourseWindowTest : public QObject, protected WindowFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { keyloft::app::installDesignFontFallbacks(); }
    void init()
    {
        QVERIFY(openWindow());
        tools().setCourseClock(clock());
    }
    void cleanup() { closeWindow(); }

    // Lesson 1 sends only its two characters; a copy typed while it sounds is checked
    // when it ends: all right goes on to lesson 2, 80 % stays and names what was missed.
    void lesson_copiedWhileItSoundsAndJudged_data()
    {
        QTest::addColumn<bool>("spoilEveryFifth");
        QTest::addColumn<int>("nextLesson");
        QTest::addColumn<QString>("status");
        QTest::newRow("100 %") << false << 2
                               << "100.0 %: lesson 1 passed. Press Enter for lesson 2";
        QTest::newRow("80 %") << true << 1 << "80.0 %: below 90 %. Missed most:";
    }
    void lesson_copiedWhileItSoundsAndJudged()
    {
        QFETCH(bool, spoilEveryFifth);
        QFETCH(int, nextLesson);
        QFETCH(QString, status);
        CourseWindow *course = openCourse();
        QCOMPARE(course->lesson().lesson, 1);
        copyWhileItSounds(course, spoilEveryFifth);
        pressEnter(course);

        const QString text = course->lessonText();
        QVERIFY(!text.isEmpty());
        for (const QChar ch : text)
            QVERIFY2(ch == u'K' || ch == u'M' || ch == u' ', qPrintable(text));
        // Sent by the course's sender: a two-minute lesson at 20/10 wpm.
        QVERIFY(clock().nowSamples() >= std::int64_t{2} * 60 * 48000);
        QVERIFY2(label(course, "statusLabel").startsWith(status),
                 qPrintable(label(course, "statusLabel")));
        QCOMPARE(course->findChild<QSpinBox *>(QStringLiteral("lessonSpin"))->value(), nextLesson);
        QCOMPARE(QSettings(tools().settingsPath(), QSettings::IniFormat)
                     .value(QStringLiteral("Course/Lesson"))
                     .toInt(),
                 nextLesson);

        const keyloft::shell::HistoryReadResult history =
            keyloft::shell::loadHistory(tools().historyPath());
        QCOMPARE(history.records.size(), 1);
        const HistoryRecord &record = history.records.first();
        QCOMPARE(record.kind, HistoryRecord::RunKind::Course);
        QCOMPARE(record.course, std::optional(keyloft::shell::CourseLessonFields{1, 20, 10}));
        QCOMPARE(record.correct * 100 / record.sent, spoilEveryFifth ? 80 : 100);
    }

    // A history of the older version is read unchanged; the course's record raises its
    // header, and both it and the old record are read.
    void history_oldVersionKeptAndRaised()
    {
        const QByteArray old = "keyloft-history 1\n"
                               "check 2024-06-01T18:30:05Z letters 5 3 1 "
                               "0041:2:1:0:0045=1 0042:3:2:1 end\n";
        QVERIFY(QDir().mkpath(QFileInfo(tools().historyPath()).absolutePath()));
        QVERIFY(writeFile(tools().historyPath(), old));
        QCOMPARE(keyloft::shell::loadHistory(tools().historyPath()).records.size(), 1);

        CourseWindow *course = openCourse();
        copyWhileItSounds(course, false);
        pressEnter(course);

        const QByteArray after = readFile(tools().historyPath());
        QVERIFY(after.startsWith("keyloft-history 2\ncheck 2024-06-01T18:30:05Z letters"));
        QCOMPARE(after.count('\n'), 3);
        const keyloft::shell::HistoryReadResult history =
            keyloft::shell::loadHistory(tools().historyPath());
        QCOMPARE(history.records.size(), 2);
        QCOMPARE(history.records.first().kind, HistoryRecord::RunKind::Letters);
        QCOMPARE(history.records.last().kind, HistoryRecord::RunKind::Course);
    }

    // Escape stops the lesson before its next character; what was sent is checked.
    void escape_stopsAndChecksWhatWasSent()
    {
        CourseWindow *course = openCourse();
        QTimer::singleShot(0, course, [course] {
            QTest::keyClick(course->findChild<QPlainTextEdit *>(QStringLiteral("copyEdit")),
                            Qt::Key_Escape);
        });
        pressEnter(course);
        QVERIFY(!course->isPlaying());
        QVERIFY(course->isVisible());
        QVERIFY(clock().nowSamples() < std::int64_t{5} * 48000);
        QVERIFY2(label(course, "statusLabel").startsWith(QStringLiteral("0.0 %")) ||
                     label(course, "statusLabel").startsWith(QStringLiteral("Stopped")),
                 qPrintable(label(course, "statusLabel")));
    }

    // Export Lesson writes lesson-NN.ogg and the text it sends beside it.
    void exportLesson_soundAndTextSideBySide()
    {
        CourseWindow *course = openCourse();
        course->findChild<QSpinBox *>(QStringLiteral("lessonSpin"))->setValue(7);
        course->findChild<QSpinBox *>(QStringLiteral("minutesSpin"))->setValue(1);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        course->exportLessonTo(folder.path());
        const keyloft::exporting::LessonFiles files =
            keyloft::exporting::lessonFiles(folder.path(), 7);
        QVERIFY(files.sound.endsWith(QStringLiteral("/lesson-07.ogg")));
        QVERIFY(QFileInfo(files.sound).size() > 0);
        const QByteArray text = readFile(files.text);
        QVERIFY(text.endsWith('\n'));
        for (const char ch : text)
            QVERIFY2(QByteArray("KMURESNA \n").contains(ch), text.constData());
        QVERIFY(text.count(' ') + text.count('\n') >= 10);
    }

    // Statistics shows the course's charts on a page of their own once the history
    // holds lessons, in front when only lessons are shown.
    void statistics_courseChartsOnTheirOwnPage()
    {
        QVERIFY(QDir().mkpath(QFileInfo(tools().historyPath()).absolutePath()));
        QVERIFY(writeFile(tools().historyPath(),
                          "keyloft-history 2\n"
                          "check 2024-06-01T18:30:05Z letters 1 1 0 0041:1:1:0 end\n"));
        QVERIFY(showStatistics());
        auto *pages = m_window->findChild<QTabWidget *>(QStringLiteral("statisticsPages"));
        auto *course = m_window->findChild<QWidget *>(QStringLiteral("courseCharts"));
        QVERIFY(pages && course);
        const int coursePage = pages->indexOf(course);
        QVERIFY(!pages->isTabVisible(coursePage));
        const QByteArray history = "keyloft-history 2\n"
                                   "check 2024-06-01T18:30:05Z letters 1 1 0 0041:1:1:0 end\n"
                                   "check 2024-06-02T18:00:00Z course 1 20 10 2 1 0 "
                                   "004B:1:1:0 004D:1:0:1 end\n"
                                   "check 2024-06-03T18:00:00Z course 2 20 10 2 2 0 "
                                   "004B:1:1:0 0055:1:1:0 end\n";
        QVERIFY(writeFile(tools().historyPath(), history));
        QVERIFY(showStatistics());
        QVERIFY(pages->isTabVisible(coursePage));
        QCOMPARE(pages->currentIndex(), 0);
        auto *kind = m_window->findChild<QComboBox *>(QStringLiteral("kindFilter"));
        kind->setCurrentIndex(kind->findText(QStringLiteral("Course")));
        QCOMPARE(pages->currentIndex(), coursePage);
        const auto series =
            m_window->findChild<QChartView *>(QStringLiteral("lessonChart"))->chart()->series();
        QCOMPARE(series.size(), 1);
        // A step to lesson 2: lesson 1, then 1 and 2 at the second lesson's time.
        const QList<QPointF> steps = static_cast<QLineSeries *>(series.first())->points();
        QCOMPARE(steps.size(), 3);
        QCOMPARE(steps.last().y(), 2.0);
    }

private:
    keyloft::app::PracticeTools &tools() const { return m_window->practiceTools(); }
    CourseWindow *openCourse() const
    {
        child<QAction>(QStringLiteral("mnuCourse"))->trigger();
        auto *course = m_window->findChild<CourseWindow *>();
        if (course && !QTest::qWaitForWindowExposed(course))
            return nullptr;
        return course;
    }
    // Practice > Statistics..., once it has drawn the history it reads in the background.
    bool showStatistics() const
    {
        child<QAction>(QStringLiteral("mnuStatistics"))->trigger();
        auto *statistics = m_window->findChild<StatisticsWindow *>();
        return statistics &&
               QTest::qWaitFor([statistics] { return !statistics->isLoading(); }, 10000);
    }
    static QString label(CourseWindow *course, const char *name)
    {
        return course->findChild<QLabel *>(QString::fromLatin1(name))->text();
    }
    // Types the lesson's text into the copy box as soon as it starts to sound, each
    // fifth character wrong if asked.
    static void copyWhileItSounds(CourseWindow *course, bool spoilEveryFifth)
    {
        QTimer::singleShot(0, course, [course, spoilEveryFifth] {
            QString copy = course->lessonText().toLower();
            int characters = 0;
            for (QChar &ch : copy) {
                if (ch != u' ' && spoilEveryFifth && ++characters % 5 == 0)
                    ch = u'x';
            }
            QTest::keyClicks(course->findChild<QPlainTextEdit *>(QStringLiteral("copyEdit")), copy);
        });
    }
    static void pressEnter(CourseWindow *course)
    {
        QTest::keyClick(course->findChild<QPlainTextEdit *>(QStringLiteral("copyEdit")),
                        Qt::Key_Return);
    }
};

QTEST_MAIN(CourseWindowTest)
#include "coursewindow_test.moc"
