#pragma once

#include "shell/historyrecord.h"

#include <QDateTime>
#include <QList>

namespace keyloft::shell {

// What the course's records of the history say, for the Statistics window's charts.

// The highest lesson taken by a given time: one point per course record,
// oldest first, each the highest lesson of that record and all before it.
struct LessonReached
{
    QDateTime time;
    int lesson = 1;

    friend bool operator==(const LessonReached &, const LessonReached &) = default;
};
QList<LessonReached> lessonReachedOverTime(const QList<HistoryRecord> &records);

// Characters sent and copied right in all checks of one lesson.
struct LessonAccuracy
{
    int lesson = 1;
    qint64 checks = 0;
    qint64 sent = 0;
    qint64 correct = 0;

    double percent() const { return sent > 0 ? 100.0 * double(correct) / double(sent) : 0.0; }
    friend bool operator==(const LessonAccuracy &, const LessonAccuracy &) = default;
};
// One entry per lesson taken, in ascending order of lesson.
QList<LessonAccuracy> accuracyPerLesson(const QList<HistoryRecord> &records);

} // namespace keyloft::shell
