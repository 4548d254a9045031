#pragma once

#include <QString>

namespace keyloft::app {

// The character drill's settings as the Practice menu's settings file keeps them, in
// its group [Drill]. Its speed and tone are the course's.
struct DrillSettings
{
    bool wholeOrder = false; // else the characters of the course's lesson
    int length = 50;
    int timeLimitMs = 1500;
    int stepUpWpm = 1;
    int stepDownWpm = 1;
};

DrillSettings loadDrillSettings(const QString &path);
void saveDrillSettings(const QString &path, const DrillSettings &settings);

} // namespace keyloft::app
