#pragma once

#include "practice/courselesson.h"
#include "practice/courseorder.h"

#include <QString>
#include <optional>

namespace keyloft::app {

// The course's settings as the Practice menu's settings file keeps them, in its group
// [Course]: the order chosen and the learner's own, the lesson reached, and how a
// lesson sounds, and how long the check waits for the last of the copy. The tone is
// kept only once chosen here; until then it follows the main window's.
struct CourseSettings
{
    practice::CourseOrder::Kind orderKind = practice::CourseOrder::Kind::Lcwo;
    QString ownOrder;
    int lesson = 1;
    int minutes = 2;
    bool randomGroupLengths = false;
    int characterWpm = 20;
    int effectiveWpm = 10;
    std::optional<int> pitchHz;
    // After the lesson's last character: seconds with no key in the copy box before the
    // copy is checked (Enter checks it at once), kMinQuietSeconds to kMaxQuietSeconds.
    int quietSeconds = 3;

    static constexpr int kMinQuietSeconds = 1;
    static constexpr int kMaxQuietSeconds = 30;
};

CourseSettings loadCourseSettings(const QString &path);
// The lesson the settings have reached, of the order they choose (the built-in one
// when the learner's own cannot be used), brought into its range.
practice::CourseLesson currentLesson(const CourseSettings &settings);
void saveCourseSettings(const QString &path, const CourseSettings &settings);

} // namespace keyloft::app
