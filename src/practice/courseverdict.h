#pragma once

#include <QString>

namespace keyloft::practice {

struct CheckResult;
struct CourseLesson;

// What a checked lesson means for the course: at CourseLesson::kPassPercent or more
// the next lesson (the last one stays the last), below it the same lesson again, with
// the characters that were missed most.
struct CourseVerdict
{
    bool passed = false;
    double percent = 0;
    int nextLesson = 1;
    // Up to three characters, most often not copied right first (the one brought in
    // later first where counts tie); only characters missed at least once.
    QString mostMissed;
};

CourseVerdict judgeLesson(const CourseLesson &lesson, const CheckResult &result);

} // namespace keyloft::practice
