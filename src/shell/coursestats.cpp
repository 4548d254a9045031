#include "shell/coursestats.h"

#include <algorithm>
#include <map>

namespace keyloft::shell {

QList<LessonReached> lessonReachedOverTime(const QList<HistoryRecord> &records)
{
    QList<LessonReached> points;
    int highest = 0;
    for (const HistoryRecord &record : records) {
        if (!record.course || record.course->stopped)
            continue;
        highest = std::max(highest, record.course->lesson);
        points.append({record.time, highest});
    }
    return points;
}

QList<LessonAccuracy> accuracyPerLesson(const QList<HistoryRecord> &records)
{
    std::map<int, LessonAccuracy> lessons;
    for (const HistoryRecord &record : records) {
        if (!record.course || record.course->stopped)
            continue;
        LessonAccuracy &entry = lessons[record.course->lesson];
        entry.lesson = record.course->lesson;
        ++entry.checks;
        entry.sent += record.sent;
        entry.correct += record.correct;
        entry.extra += record.extra;
    }
    QList<LessonAccuracy> list;
    for (const auto &[lesson, entry] : lessons)
        list.append(entry);
    return list;
}

} // namespace keyloft::shell
