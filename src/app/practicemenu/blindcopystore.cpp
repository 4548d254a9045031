#include "app/practicemenu/blindcopystore.h"

#include "app/course/coursestore.h"
#include "practice/courselesson.h"

#include <QSettings>
#include <algorithm>

namespace keyloft::app {

namespace {

const auto kCharacterWpm = QStringLiteral("BlindCopy/CharacterWpm");
const auto kEffectiveWpm = QStringLiteral("BlindCopy/EffectiveWpm");
const auto kTone = QStringLiteral("BlindCopy/Tone");
const auto kQuiet = QStringLiteral("BlindCopy/CheckAfterQuietSeconds");

} // namespace

BlindCopySettings loadBlindCopySettings(const QString &path)
{
    using practice::CourseLesson;
    const QSettings file(path, QSettings::IniFormat);
    BlindCopySettings s;
    s.characterWpm = std::clamp(file.value(kCharacterWpm, s.characterWpm).toInt(),
                                CourseLesson::kMinWpm, CourseLesson::kMaxWpm);
    s.effectiveWpm =
        std::clamp(file.value(kEffectiveWpm, s.effectiveWpm).toInt(), 1, s.characterWpm);
    if (file.contains(kTone))
        s.pitchHz = file.value(kTone).toInt();
    s.quietSeconds = std::clamp(file.value(kQuiet, s.quietSeconds).toInt(),
                                CourseSettings::kMinQuietSeconds, CourseSettings::kMaxQuietSeconds);
    return s;
}

void saveBlindCopySettings(const QString &path, const BlindCopySettings &s)
{
    QSettings file(path, QSettings::IniFormat);
    file.setValue(kCharacterWpm, s.characterWpm);
    file.setValue(kEffectiveWpm, s.effectiveWpm);
    if (s.pitchHz)
        file.setValue(kTone, *s.pitchHz);
    else
        file.remove(kTone);
    file.setValue(kQuiet, s.quietSeconds);
}

} // namespace keyloft::app
