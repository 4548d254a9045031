#include "app/course/drillstore.h"

#include <QSettings>

namespace keyloft::app {

namespace {

const auto kWholeOrder = QStringLiteral("Drill/WholeOrder");
const auto kLength = QStringLiteral("Drill/Length");
const auto kTimeLimit = QStringLiteral("Drill/TimeLimitMs");
const auto kStepUp = QStringLiteral("Drill/StepUpWpm");
const auto kStepDown = QStringLiteral("Drill/StepDownWpm");

} // namespace

DrillSettings loadDrillSettings(const QString &path)
{
    const QSettings file(path, QSettings::IniFormat);
    DrillSettings s;
    s.wholeOrder = file.value(kWholeOrder, s.wholeOrder).toBool();
    s.length = file.value(kLength, s.length).toInt();
    s.timeLimitMs = file.value(kTimeLimit, s.timeLimitMs).toInt();
    s.stepUpWpm = file.value(kStepUp, s.stepUpWpm).toInt();
    s.stepDownWpm = file.value(kStepDown, s.stepDownWpm).toInt();
    return s;
}

void saveDrillSettings(const QString &path, const DrillSettings &s)
{
    QSettings file(path, QSettings::IniFormat);
    file.setValue(kWholeOrder, s.wholeOrder);
    file.setValue(kLength, s.length);
    file.setValue(kTimeLimit, s.timeLimitMs);
    file.setValue(kStepUp, s.stepUpWpm);
    file.setValue(kStepDown, s.stepDownWpm);
}

} // namespace keyloft::app
