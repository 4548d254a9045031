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

HistoryRecord lesson(int hour, int number, int sent, int correct)
{
    HistoryRecord record;
    record.time = at(hour);
    record.kind = HistoryRecord::RunKind::Course;
    record.course = CourseLessonFields{number, 20, 10};
    record.sent = sent;
    record.correct = correct;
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
