#pragma once

#include "scoring/copyscore.h"
#include "shell/historyrecord.h"

#include <QDateTime>
#include <QList>

namespace keyloft::shell {

// What the course's records of the history say, for the Statistics window's charts.

// The highest lesson taken by a given time: one point per course record of a lesson
// sounded to its end, oldest first, each the highest lesson of that record and all
// before it. A lesson stopped early is no lesson taken.
struct LessonReached
{
    QDateTime time;
    int lesson = 1;

    friend bool operator==(const LessonReached &, const LessonReached &) = default;
};
QList<LessonReached> lessonReachedOverTime(const QList<HistoryRecord> &records);

// Characters sent, copied right and written extra in all checks of one lesson sounded
// to its end; lessons stopped early are left out, as their score says little of the
// lesson.
struct LessonAccuracy
{
    int lesson = 1;
    qint64 checks = 0;
    qint64 sent = 0;
    qint64 correct = 0;
    qint64 extra = 0;

    // All those checks scored as one copy, 0 to 100 (see scoring::copyScorePercent).
    double percent() const { return scoring::copyScorePercent(correct, sent, extra); }
    friend bool operator==(const LessonAccuracy &, const LessonAccuracy &) = default;
};
// One entry per lesson taken, in ascending order of lesson.
QList<LessonAccuracy> accuracyPerLesson(const QList<HistoryRecord> &records);

} // namespace keyloft::shell
