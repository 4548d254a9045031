// The course's figures from the history: lesson reached over time, accuracy per lesson.
#include "shell/coursestats.h"

#include <QTest>

using keyloft::shell::CourseLessonFields;
using keyloft::shell::HistoryRecord;
using keyloft::shell::LessonAccuracy;
using keyloft::shell::LessonReached;

namespace {

QDateTime at(int hour)
{
    return QDateTime(QDate(2024, 6, 1), QTime(hour, 0), Qt::UTC);
}

HistoryRecord lesson(int hour, int number, int sent, int correct, int extra = 0)
{
    HistoryRecord record;
    record.time = at(hour);
    record.kind = HistoryRecord::RunKind::Course;
    record.course = CourseLessonFields{number, 20, 10};
    record.sent = sent;
    record.correct = correct;
    record.extra = extra;
    return record;
}

HistoryRecord stopped(HistoryRecord record)
{
    record.course->stopped = true;
    return record;
}

HistoryRecord letters(int hour)
{
    HistoryRecord record;
    record.time = at(hour);
    record.sent = 10;
    record.correct = 1;
    return record;
}

} // namespace

class CourseStatsTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs' checks are left out; going back to an earlier lesson keeps the highest.
    void lessonReached_highestSoFar()
    {
        const QList<HistoryRecord> records = {lesson(1, 1, 10, 9), letters(2), lesson(3, 2, 10, 5),
                                              lesson(4, 1, 10, 10), lesson(5, 3, 10, 9)};
        const QList<LessonReached> expected = {{at(1), 1}, {at(3), 2}, {at(4), 2}, {at(5), 3}};
        QCOMPARE(keyloft::shell::lessonReachedOverTime(records), expected);
        QVERIFY(keyloft::shell::lessonReachedOverTime({letters(1)}).isEmpty());
    }

    // A lesson stopped before its end, though kept, is no lesson taken: it neither
    // reaches a lesson nor counts in the lesson's accuracy.
    void stoppedLessons_leftOutOfTheCourseFigures()
    {
        const QList<HistoryRecord> records = {lesson(1, 1, 10, 9), stopped(lesson(2, 5, 6, 6)),
                                              lesson(3, 2, 10, 9), stopped(lesson(4, 2, 3, 0))};
        const QList<LessonReached> reached = {{at(1), 1}, {at(3), 2}};
        QCOMPARE(keyloft::shell::lessonReachedOverTime(records), reached);
        const QList<LessonAccuracy> accuracy = {{1, 1, 10, 9}, {2, 1, 10, 9}};
        QCOMPARE(keyloft::shell::accuracyPerLesson(records), accuracy);
    }

    // Characters written with nothing sent count against a lesson's score as much as
    // those missed: all of a lesson sent, buried in guesses, is no pass.
    void accuracyPerLesson_countsExtras()
    {
        const QList<LessonAccuracy> found = keyloft::shell::accuracyPerLesson(
            {lesson(1, 1, 55, 55, 365), lesson(2, 1, 45, 45, 35)});
        QCOMPARE(found, (QList<LessonAccuracy>{{1, 2, 100, 100, 400}}));
        QCOMPARE(found.first().percent(), 20.0);
    }

    // Every check of a lesson adds up, in the order of the lessons.
    void accuracyPerLesson_summedByLesson()
    {
        const QList<HistoryRecord> records = {lesson(1, 2, 10, 5), letters(2), lesson(3, 1, 20, 19),
                                              lesson(4, 2, 30, 30)};
        const QList<LessonAccuracy> expected = {{1, 1, 20, 19}, {2, 2, 40, 35}};
        const QList<LessonAccuracy> found = keyloft::shell::accuracyPerLesson(records);
        QCOMPARE(found, expected);
        QCOMPARE(found.last().percent(), 87.5);
    }
};

QTEST_APPLESS_MAIN(CourseStatsTest)
#include "coursestats_test.moc"
