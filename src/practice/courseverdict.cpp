#include "courseverdict.h"

#include "copycheck.h"
#include "courselesson.h"

#include <algorithm>
#include <vector>

namespace keyloft::practice {

CourseVerdict judgeLesson(const CourseLesson &lessonIn, const CheckResult &result,
                          bool stoppedEarly)
{
    const CourseLesson lesson = lessonIn.clamped();
    CourseVerdict verdict;
    verdict.stopped = stoppedEarly;
    verdict.percent = result.scorePercent();
    verdict.passed =
        !stoppedEarly && result.charactersSent > 0 && verdict.percent >= CourseLesson::kPassPercent;
    verdict.keep = !result.nothingWritten();
    verdict.nextLesson =
        verdict.passed ? std::min(lesson.lesson + 1, lesson.lastLesson()) : lesson.lesson;

    struct Errors
    {
        char32_t code;
        int errors;
        qsizetype place; // in the order: later characters first on a tie
    };
    std::vector<Errors> missed;
    for (const auto &[code, tally] : result.characters) {
        const int errors = tally.sent - tally.correct;
        if (errors > 0)
            missed.push_back({code, errors, lesson.order.indexOf(QChar(char16_t(code)))});
    }
    std::sort(missed.begin(), missed.end(), [](const Errors &a, const Errors &b) {
        return a.errors != b.errors ? a.errors > b.errors : a.place > b.place;
    });
    for (std::size_t i = 0; i < missed.size() && i < 3; ++i)
        verdict.mostErrors += QString::fromUcs4(&missed[i].code, 1);
    return verdict;
}

} // namespace keyloft::practice
