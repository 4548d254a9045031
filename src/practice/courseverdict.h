#pragma once

#include <QString>

namespace keyloft::practice {

struct CheckResult;
struct CourseLesson;

// What a checked lesson means for the course. A lesson sounded to its end whose copy
// scores CourseLesson::kPassPercent or more (see CheckResult::scorePercent: characters
// written extra count against it) passes to the next lesson (the last one stays the
// last); below it, or stopped before its end, it is the same lesson again, with the
// characters that had the most errors.
struct CourseVerdict
{
    bool passed = false;
    // Stopped by the learner before its time was up: never a pass, whatever the score.
    bool stopped = false;
    double percent = 0;
    int nextLesson = 1;
    // Up to three characters, those with the most errors (missed or mistaken for
    // another) first, the one brought in later first where counts tie; only characters
    // with an error at all.
    QString mostErrors;
    // Whether the lesson belongs in the history: only when something was copied, as for
    // any other check. A stopped lesson that is kept is marked as stopped.
    bool keep = false;
};

CourseVerdict judgeLesson(const CourseLesson &lesson, const CheckResult &result, bool stoppedEarly);

} // namespace keyloft::practice
