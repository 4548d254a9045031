#include "app/course/coursestore.h"

#include <QSettings>
#include <algorithm>

namespace keyloft::app {

namespace {

const auto kOrder = QStringLiteral("Course/Order");
const auto kOwnOrder = QStringLiteral("Course/OwnOrder");
const auto kLesson = QStringLiteral("Course/Lesson");
const auto kMinutes = QStringLiteral("Course/Minutes");
const auto kRandomGroups = QStringLiteral("Course/RandomGroupLengths");
const auto kCharacterWpm = QStringLiteral("Course/CharacterWpm");
const auto kEffectiveWpm = QStringLiteral("Course/EffectiveWpm");
const auto kTone = QStringLiteral("Course/Tone");
const auto kQuiet = QStringLiteral("Course/CheckAfterQuietSeconds");
const auto kOwn = QStringLiteral("own");
const auto kLcwo = QStringLiteral("lcwo");

} // namespace

CourseSettings loadCourseSettings(const QString &path)
{
    const QSettings file(path, QSettings::IniFormat);
    CourseSettings s;
    s.orderKind = file.value(kOrder).toString() == kOwn ? practice::CourseOrder::Kind::Own
                                                        : practice::CourseOrder::Kind::Lcwo;
    s.ownOrder = file.value(kOwnOrder).toString();
    s.lesson = file.value(kLesson, s.lesson).toInt();
    s.minutes = file.value(kMinutes, s.minutes).toInt();
    s.randomGroupLengths = file.value(kRandomGroups, s.randomGroupLengths).toBool();
    s.characterWpm = file.value(kCharacterWpm, s.characterWpm).toInt();
    s.effectiveWpm = file.value(kEffectiveWpm, s.effectiveWpm).toInt();
    if (file.contains(kTone))
        s.pitchHz = file.value(kTone).toInt();
    s.quietSeconds = std::clamp(file.value(kQuiet, s.quietSeconds).toInt(),
                                CourseSettings::kMinQuietSeconds, CourseSettings::kMaxQuietSeconds);
    return s;
}

practice::CourseLesson currentLesson(const CourseSettings &settings)
{
    practice::CourseLesson lesson;
    lesson.order = practice::CourseOrder::lcwo();
    if (settings.orderKind == practice::CourseOrder::Kind::Own) {
        const practice::CourseOrder::Parsed own = practice::CourseOrder::parse(settings.ownOrder);
        if (own.error.isEmpty())
            lesson.order = own.characters;
    }
    lesson.lesson = settings.lesson;
    return lesson.clamped();
}

void saveCourseSettings(const QString &path, const CourseSettings &s)
{
    QSettings file(path, QSettings::IniFormat);
    file.setValue(kOrder, s.orderKind == practice::CourseOrder::Kind::Own ? kOwn : kLcwo);
    file.setValue(kOwnOrder, s.ownOrder);
    file.setValue(kLesson, s.lesson);
    file.setValue(kMinutes, s.minutes);
    file.setValue(kRandomGroups, s.randomGroupLengths);
    file.setValue(kCharacterWpm, s.characterWpm);
    file.setValue(kEffectiveWpm, s.effectiveWpm);
    if (s.pitchHz)
        file.setValue(kTone, *s.pitchHz);
    else
        file.remove(kTone);
    file.setValue(kQuiet, s.quietSeconds);
}

} // namespace keyloft::app
