// Practice > Course... on the real main window and a virtual clock: a lesson copied
// while it sounds, checked when the copy is finished, kept in the history; Enter and
// Escape.
#include "app/band/bandconditionswindow.h"
#include "app/course/coursewindow.h"
#include "app/drill/drillwindow.h"
#include "app/practicemenu/practicetools.h"
#include "app/practiceparts/bandsettings.h"
#include "app/statistics/statisticswindow.h"
#include "app/widgets/designfonts.h"
#include "countingvoice.h"
#include "export/lessonexport.h"
#include "shell/historyfile.h"
#include "testfiles.h"
#include "windowfixture.h"

#include <QAction>
#include <QApplication>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineSeries>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using keyloft::app::CourseWindow;
using keyloft::app::StatisticsWindow;
using keyloft::shell::HistoryRecord;
using testfiles::readFile;
using testfiles::writeFile;

namespace {

// How long a lesson on the virtual clock may take to sound: a bound on the patience only.
constexpr int kSoundPatienceMs = 60000;

// How the test's learner copies a lesson.
enum class Copy
{
    Right,
    EveryFifthWrong,
    // Every character sent, each followed by one more typed at a guess.
    FloodedWithGuesses,
};

} // namespace

Q_DECLARE_METATYPE(Copy)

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
    // once the learner says it is finished: all right goes on to lesson 2, 80 % stays
    // and names the characters of most errors, and so does a copy that holds every
    // character sent among as many guessed ones.
    void lesson_copiedWhileItSoundsAndJudged_data()
    {
        QTest::addColumn<Copy>("copy");
        QTest::addColumn<int>("nextLesson");
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("percent");
        QTest::newRow("100 %") << Copy::Right << 2
                               << "100.0 %: lesson 1 passed. Press Enter for lesson 2" << 100;
        QTest::newRow("80 %") << Copy::EveryFifthWrong << 1
                              << "80.0 %: below 90 %. Most errors: " << 80;
        QTest::newRow("flooded with guesses")
            << Copy::FloodedWithGuesses << 1 << "50.0 %: below 90 %. " << 100;
    }
    void lesson_copiedWhileItSoundsAndJudged()
    {
        QFETCH(Copy, copy);
        QFETCH(int, nextLesson);
        QFETCH(QString, status);
        QFETCH(int, percent);
        CourseWindow *course = openCourse();
        QCOMPARE(course->lesson().lesson, 1);
        copyWhileItSounds(course, copy);
        pressEnter(course);
        QVERIFY(course->isAwaitingCopy());
        pressEnter(course);
        QVERIFY(!course->isAwaitingCopy());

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
        QCOMPARE(record.correct * 100 / record.sent, percent);
        QCOMPARE(record.extra, copy == Copy::FloodedWithGuesses ? record.sent : 0);
        if (copy == Copy::FloodedWithGuesses) {
            QVERIFY2(label(course, "statusLabel")
                         .contains(QStringLiteral("written with nothing sent for them count "
                                                  "against the score")),
                     qPrintable(label(course, "statusLabel")));
        }
    }

    // The check waits for the last of the copy: a learner who writes behind the sound
    // finishes after the last tone, and Enter then checks. Until then nothing is judged
    // or kept, and the window says it is waiting.
    void lessonEnd_waitsForTheLastOfTheCopy()
    {
        CourseWindow *course = openCourse();
        QTimer::singleShot(0, course, [course] {
            QTest::keyClicks(copyBox(course), course->lessonText().toLower().trimmed().chopped(1));
        });
        pressEnter(course);
        QVERIFY(course->isAwaitingCopy());
        QVERIFY2(label(course, "statusLabel").contains(QStringLiteral("Finish your copy")),
                 qPrintable(label(course, "statusLabel")));
        QVERIFY(!QFile::exists(tools().historyPath()));
        QVERIFY(!course->findChild<QPushButton *>(QStringLiteral("btnStart"))->isEnabled());

        QTest::keyClicks(copyBox(course), course->lessonText().trimmed().right(1).toLower());
        pressEnter(course);
        QVERIFY2(
            label(course, "statusLabel").startsWith(QStringLiteral("100.0 %: lesson 1 passed")),
            qPrintable(label(course, "statusLabel")));
        QCOMPARE(keyloft::shell::loadHistory(tools().historyPath()).records.size(), 1);
    }

    // With no key pressed for the quiet time, the copy is checked without Enter; each
    // key restarts the wait. The quiet time is kept with the course's settings.
    void lessonEnd_checkedAfterTheQuietTime()
    {
        CourseWindow *course = openCourse();
        course->findChild<QSpinBox *>(QStringLiteral("quietSpin"))->setValue(1);
        copyWhileItSounds(course, Copy::Right);
        pressEnter(course);
        QVERIFY(course->isAwaitingCopy());
        QTRY_VERIFY_WITH_TIMEOUT(!course->isAwaitingCopy(), 10000);
        QVERIFY2(
            label(course, "statusLabel").startsWith(QStringLiteral("100.0 %: lesson 1 passed")),
            qPrintable(label(course, "statusLabel")));
        QCOMPARE(QSettings(tools().settingsPath(), QSettings::IniFormat)
                     .value(QStringLiteral("Course/CheckAfterQuietSeconds"))
                     .toInt(),
                 1);
    }

    // A lesson stopped before its end does not pass, whatever the copy: the same lesson
    // is offered again, the window says why, and the record is marked as stopped so
    // that no lesson counts as taken by it.
    void lessonStoppedEarly_neverPasses()
    {
        CourseWindow *course = openCourse();
        course->findChild<QSpinBox *>(QStringLiteral("lessonSpin"))->setValue(4);
        // Escape once some groups have sounded, with what sounded copied.
        auto *watch = new QTimer(course);
        connect(watch, &QTimer::timeout, course, [this, course, watch] {
            if (clock().nowSamples() < std::int64_t{6} * 48000)
                return;
            watch->stop();
            QTest::keyClicks(copyBox(course), course->lessonText().left(6).toLower());
            QTest::keyClick(copyBox(course), Qt::Key_Escape);
        });
        watch->start(0);
        pressEnter(course);
        QVERIFY(!course->isPlaying());
        QVERIFY(!course->isAwaitingCopy());
        const QString status = label(course, "statusLabel");
        QVERIFY2(status.contains(QStringLiteral("Lesson 4 was stopped before its end, so it does "
                                                "not count as passed.")),
                 qPrintable(status));
        QCOMPARE(course->findChild<QSpinBox *>(QStringLiteral("lessonSpin"))->value(), 4);
        const QList<HistoryRecord> records =
            keyloft::shell::loadHistory(tools().historyPath()).records;
        QCOMPARE(records.size(), 1);
        QVERIFY(records.first().course->stopped);
        QCOMPARE(records.first().course->lesson, 4);
    }

    // A lesson with nothing copied is kept nowhere, whether stopped or sounded whole.
    void lessonWithNothingCopied_notKept()
    {
        CourseWindow *course = openCourse();
        course->findChild<QSpinBox *>(QStringLiteral("minutesSpin"))->setValue(1);
        pressEnter(course);
        pressEnter(course);
        QVERIFY2(label(course, "statusLabel").contains(QStringLiteral("the lesson is not kept")),
                 qPrintable(label(course, "statusLabel")));
        QVERIFY(!QFile::exists(tools().historyPath()));
    }

    // However the window is closed, what the learner chose stays, and a reopened window
    // is ready in the copy box.
    void closed_keepsTheChoicesAndReopensReady_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Escape") << true;
        QTest::newRow("Close button") << false;
    }
    void closed_keepsTheChoicesAndReopensReady()
    {
        QFETCH(bool, escape);
        CourseWindow *course = openCourse();
        course->findChild<QSpinBox *>(QStringLiteral("lessonSpin"))->setValue(4);
        course->findChild<QSpinBox *>(QStringLiteral("characterWpmSpin"))->setValue(25);
        if (escape)
            QTest::keyClick(copyBox(course), Qt::Key_Escape);
        else
            QTest::mouseClick(course->findChild<QPushButton *>(QStringLiteral("btnClose")),
                              Qt::LeftButton);
        QVERIFY(!course->isVisible());
        const QSettings settings(tools().settingsPath(), QSettings::IniFormat);
        QCOMPARE(settings.value(QStringLiteral("Course/Lesson")).toInt(), 4);
        QCOMPARE(settings.value(QStringLiteral("Course/CharacterWpm")).toInt(), 25);

        QCOMPARE(openCourse(), course);
        QCOMPARE(course->lesson().lesson, 4);
        QCOMPARE(course->focusWidget(), copyBox(course));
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
        copyWhileItSounds(course, Copy::Right);
        pressEnter(course);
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

    // Escape stops the lesson before its next character; what was sent is checked at
    // once, and with nothing copied nothing is kept.
    void escape_stopsAndChecksWhatWasSent()
    {
        CourseWindow *course = openCourse();
        QTimer::singleShot(0, course,
                           [course] { QTest::keyClick(copyBox(course), Qt::Key_Escape); });
        pressEnter(course);
        QVERIFY(!course->isPlaying());
        QVERIFY(!course->isAwaitingCopy());
        QVERIFY(course->isVisible());
        QVERIFY(clock().nowSamples() < std::int64_t{5} * 48000);
        QVERIFY2(label(course, "statusLabel").contains(QStringLiteral("was stopped before")) ||
                     label(course, "statusLabel").startsWith(QStringLiteral("Stopped")),
                 qPrintable(label(course, "statusLabel")));
        QVERIFY(!QFile::exists(tools().historyPath()));
    }

    // The course blocks no window, but owns the sound from Start to the check: the
    // main window's send buttons stay disabled (Stop there does not free them), and
    // the drill does not start meanwhile.
    void course_blocksNoWindowButOwnsTheSound()
    {
        CourseWindow *course = openCourse();
        QVERIFY(!course->isModal());
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        child<QAction>(QStringLiteral("mnuCharacterDrill"))->trigger();
        auto *drill = m_window->findChild<keyloft::app::DrillWindow *>();
        QVERIFY(drill && !drill->isModal());
        course->findChild<QSpinBox *>(QStringLiteral("minutesSpin"))->setValue(1);

        bool panelDuringLesson = true;
        bool panelAfterStop = true;
        QString drillStatus;
        QTimer::singleShot(0, course, [&] {
            panelDuringLesson = sendPanelEnabled();
            QTest::mouseClick(mainButton("btnStop"), Qt::LeftButton);
            panelAfterStop = sendPanelEnabled();
            drill->start();
            drillStatus = drill->findChild<QLabel *>(QStringLiteral("statusLabel"))->text();
            QTest::keyClicks(copyBox(course), QStringLiteral("km"));
        });
        pressEnter(course);
        QVERIFY(!panelDuringLesson);
        QVERIFY(!panelAfterStop);
        QVERIFY(!drill->isRunning());
        QCOMPARE(drillStatus, QStringLiteral("A lesson of the course is under way: end it first."));
        // Waiting for the copy's end, the lesson still owns the sound.
        QVERIFY(course->isAwaitingCopy());
        QVERIFY(!sendPanelEnabled());
        pressEnter(course);
        QVERIFY(sendPanelEnabled());
    }

    // A lesson does not start while a run sounds in the main window; the window says
    // why, and the lesson starts once the run has ended.
    void course_waitsForARunOfTheMainWindow()
    {
        CourseWindow *course = openCourse();
        bool playedDuringRun = true;
        QTimer::singleShot(0, course, [&] {
            pressEnter(course);
            playedDuringRun = course->isPlaying() || course->isAwaitingCopy();
            QTest::mouseClick(mainButton("btnStop"), Qt::LeftButton);
        });
        QTest::mouseClick(mainButton("btnLetters"), Qt::LeftButton);
        QVERIFY(!playedDuringRun);
        QCOMPARE(label(course, "statusLabel"),
                 QStringLiteral("A run is sounding in the main window: press Stop there first."));

        QTimer::singleShot(0, course,
                           [course] { QTest::keyClick(copyBox(course), Qt::Key_Escape); });
        pressEnter(course);
        QVERIFY2(label(course, "statusLabel").contains(QStringLiteral("topped before")),
                 qPrintable(label(course, "statusLabel")));
    }

    // The course and the drill say which band conditions they sound through, and
    // follow a change at once.
    void bandConditions_toldInTheCourseAndTheDrill()
    {
        CourseWindow *course = openCourse();
        child<QAction>(QStringLiteral("mnuCharacterDrill"))->trigger();
        auto *drill = m_window->findChild<keyloft::app::DrillWindow *>();
        QVERIFY(course->findChild<QLabel *>(QStringLiteral("bandLabel"))->isHidden());

        child<QAction>(QStringLiteral("mnuBandConditions"))->trigger();
        auto *band = m_window->findChild<keyloft::app::BandConditionsWindow *>();
        QVERIFY(band);
        keyloft::app::BandSettings settings;
        settings.noiseOn = true;
        settings.noise.snrDb = 3;
        settings.fadingOn = true;
        emit band->changed(settings);
        for (QWidget *window : {static_cast<QWidget *>(course), static_cast<QWidget *>(drill)}) {
            auto *line = window->findChild<QLabel *>(QStringLiteral("bandLabel"));
            QVERIFY(!line->isHidden());
            QCOMPARE(line->text(), QStringLiteral("Band conditions: noise at +3 dB, fading"));
        }
    }

    // Any character of the lesson can be heard before a lesson, by its key on the pad
    // or a click, and the newest by Alt+W: three times at the lesson's speeds, its dots
    // and dashes shown. Not while a lesson is under way.
    void characters_heardOnDemand()
    {
        CourseWindow *course = openCourse();
        course->findChild<QSpinBox *>(QStringLiteral("lessonSpin"))->setValue(2);
        auto *pad = course->findChild<QWidget *>(QStringLiteral("characterPad"));
        QVERIFY(pad);
        QCOMPARE(pad->findChildren<QToolButton *>().size(), 3);

        pad->setFocus();
        QTest::keyClick(pad, Qt::Key_K);
        waitForTheSound(course);
        QCOMPARE(tonesSoundedSince(0), 9); // K is three tones, heard three times
        QCOMPARE(label(course, "heardPatternLabel"), QString::fromUtf8("K   − · −"));
        QCOMPARE(course->findChild<QLabel *>(QStringLiteral("heardPatternLabel"))->accessibleName(),
                 QStringLiteral("K: dash dot dash"));
        QVERIFY(sendPanelEnabled());

        course->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(course));
        // The button's access key clicks it once its press has been shown.
        QTest::keyClick(pad, Qt::Key_W, Qt::AltModifier);
        QTRY_COMPARE(tonesSoundedSince(9), 9); // U, the newest: three tones
        waitForTheSound(course);
        QCOMPARE(label(course, "heardPatternLabel"), QString::fromUtf8("U   · · −"));
        QTest::mouseClick(course->findChild<QToolButton *>(QStringLiteral("hear_77")),
                          Qt::LeftButton);
        waitForTheSound(course);
        QCOMPARE(tonesSoundedSince(18), 6); // M

        // A character of another lesson, or a key while a lesson is under way, sounds
        // nothing of its own.
        QTest::keyClick(pad, Qt::Key_R);
        waitForTheSound(course);
        QCOMPARE(tonesSoundedSince(24), 0);
        bool heardDuringLesson = true;
        bool shownDuringLesson = true;
        QTimer::singleShot(0, course, [&] {
            const std::size_t before = clock().segments().size();
            course->hear(u'K');
            heardDuringLesson = clock().segments().size() != before &&
                                label(course, "heardPatternLabel").startsWith(u'K');
            // The character would sound later, as the lesson does; its pattern is shown
            // at once.
            shownDuringLesson = label(course, "heardPatternLabel").startsWith(u'K');
            QTest::keyClick(copyBox(course), Qt::Key_Escape);
        });
        course->findChild<QLabel *>(QStringLiteral("heardPatternLabel"))->clear();
        pressEnter(course);
        QVERIFY(!heardDuringLesson);
        QVERIFY(!shownDuringLesson);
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

    // Head copy: each group is spoken after its last tone and the delay, and the lesson
    // is the same draw as without; once the copy is checked the verdict is said, the
    // course owning the sound until it has been. Both switches are kept.
    void voice_speaksEachGroupAndTheVerdict()
    {
        CourseWindow *course = openCourse();
        course->setVoice(CountingVoice::renderer());
        course->findChild<QSpinBox *>(QStringLiteral("minutesSpin"))->setValue(1);
        course->findChild<QCheckBox *>(QStringLiteral("headCopyBox"))->setChecked(true);
        course->findChild<QCheckBox *>(QStringLiteral("sayVerdictBox"))->setChecked(true);
        course->findChild<QSpinBox *>(QStringLiteral("voiceDelaySpin"))->setValue(700);
        QVERIFY(!course->findChild<QLabel *>(QStringLiteral("voiceMissingLabel"))->isVisible());
        copyWhileItSounds(course, Copy::Right);
        pressEnter(course);

        const auto &segments = clock().segments();
        const QStringList groups = course->lessonText().split(u' ', Qt::SkipEmptyParts);
        int spoken = 0;
        for (std::size_t i = 0; i < segments.size(); ++i) {
            if (!segments[i].clip)
                continue;
            // "K M K M K": nine characters.
            QCOMPARE(segments[i].length, 9 * CountingVoice::kSamplesPerCharacter);
            QVERIFY(i >= 2 && segments[i - 2].tone && !segments[i - 1].tone);
            QCOMPARE(segments[i - 1].length, std::int64_t{48000 * 7 / 10});
            ++spoken;
        }
        QCOMPARE(spoken, groups.size());

        QList<bool> sounding;
        connect(course, &CourseWindow::soundingChanged, this, [&](bool on) { sounding << on; });
        pressEnter(course);
        QVERIFY(course->isSaying());
        QVERIFY(QTest::qWaitFor([course] { return !course->isSaying(); }, kSoundPatienceMs));
        QCOMPARE(sounding, QList<bool>({false, true, false}));
        QVERIFY(segments.back().clip);
        QCOMPARE(segments.back().length,
                 CountingVoice::kSamplesPerCharacter *
                     std::int64_t(std::string_view("100 percent. Lesson 1 passed.").size()));

        const QSettings kept(tools().settingsPath(), QSettings::IniFormat);
        QVERIFY(kept.value(QStringLiteral("Voice/CourseHeadCopy")).toBool());
        QVERIFY(kept.value(QStringLiteral("Voice/CourseVerdict")).toBool());
        QCOMPARE(kept.value(QStringLiteral("Voice/DelayMs")).toInt(), 700);
    }

    // Without a voice, the window says why nothing is spoken once head copy is on, and
    // the lesson sounds as it would without it.
    void voiceMissing_saidInTheWindow_lessonSoundsWithout()
    {
        CourseWindow *course = openCourse();
        course->setVoice(CountingVoice::renderer(true));
        course->findChild<QSpinBox *>(QStringLiteral("minutesSpin"))->setValue(1);
        auto *missing = course->findChild<QLabel *>(QStringLiteral("voiceMissingLabel"));
        QVERIFY(!missing->isVisible());
        course->findChild<QCheckBox *>(QStringLiteral("headCopyBox"))->setChecked(true);
        QVERIFY(missing->isVisible());
        QVERIFY2(missing->text().contains(QStringLiteral("there is no voice here")),
                 qPrintable(missing->text()));
        pressEnter(course);
        QVERIFY(course->isAwaitingCopy());
        QVERIFY(std::none_of(clock().segments().begin(), clock().segments().end(),
                             [](const auto &segment) { return segment.clip; }));
        QVERIFY(tonesSoundedSince(0) > 0);
    }

    // Export Lesson... speaks the groups too when head copy is on, and says so; without
    // a voice it writes the lesson and says why nothing is spoken in it.
    void exportLesson_withHeadCopy_data()
    {
        QTest::addColumn<bool>("missing");
        QTest::addColumn<QString>("told");
        QTest::newRow("spoken") << false << "Each group is spoken after it.";
        QTest::newRow("no voice") << true << "Nothing is spoken in it: there is no voice here.";
    }
    void exportLesson_withHeadCopy()
    {
        QFETCH(bool, missing);
        QFETCH(QString, told);
        CourseWindow *course = openCourse();
        course->setVoice(CountingVoice::renderer(missing));
        course->findChild<QSpinBox *>(QStringLiteral("minutesSpin"))->setValue(1);
        course->findChild<QCheckBox *>(QStringLiteral("headCopyBox"))->setChecked(true);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        course->exportLessonTo(folder.path());
        QVERIFY(QFileInfo(keyloft::exporting::lessonFiles(folder.path(), 1).sound).size() > 0);
        QVERIFY2(label(course, "statusLabel").endsWith(told),
                 qPrintable(label(course, "statusLabel")));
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
    // Tones on the clock from the first'th on.
    int tonesSoundedSince(int first) const
    {
        int tones = 0;
        for (const auto &segment : clock().segments())
            tones += segment.tone ? 1 : 0;
        return tones - first;
    }
    // A button of the main window itself, not of a window it owns.
    QPushButton *mainButton(const char *name) const
    {
        return m_window->centralWidget()->findChild<QPushButton *>(QString::fromLatin1(name));
    }
    static QPlainTextEdit *copyBox(CourseWindow *course)
    {
        return course->findChild<QPlainTextEdit *>(QStringLiteral("copyEdit"));
    }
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
    // Types the lesson's text into the copy box as soon as it starts to sound, as the
    // kind of copy asks.
    static void copyWhileItSounds(CourseWindow *course, Copy kind)
    {
        QTimer::singleShot(0, course, [course, kind] {
            QString copy;
            int characters = 0;
            for (const QChar ch : course->lessonText().toLower()) {
                if (ch == u' ') {
                    copy += ch;
                } else if (kind == Copy::EveryFifthWrong && ++characters % 5 == 0) {
                    copy += u'x';
                } else {
                    copy += ch;
                    if (kind == Copy::FloodedWithGuesses)
                        copy += ch == u'k' ? u'm' : u'k';
                }
            }
            QTest::keyClicks(copyBox(course), copy);
        });
    }
    // Enter in the copy box; a lesson it starts is let sound to its end.
    static void pressEnter(CourseWindow *course)
    {
        QTest::keyClick(copyBox(course), Qt::Key_Return);
        waitForTheSound(course);
    }
    // The lesson or the character sounding has ended: the virtual clock's keying goes
    // on as the event loop runs.
    static void waitForTheSound(CourseWindow *course)
    {
        QVERIFY(QTest::qWaitFor([course] { return !course->isPlaying(); }, kSoundPatienceMs));
    }
};

QTEST_MAIN(CourseWindowTest)
#include "coursewindow_test.moc"
