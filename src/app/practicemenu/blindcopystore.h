#pragma once

#include <QString>
#include <optional>

namespace keyloft::app {

// How Blind Copy sounds the material, as the Practice menu's settings file keeps it in
// its group [BlindCopy]; the material chosen is Practice Text's (PracticeTextSettings).
// The tone is kept only once chosen here; until then it follows the main window's.
struct BlindCopySettings
{
    int characterWpm = 20;
    // At most the character speed.
    int effectiveWpm = 10;
    std::optional<int> pitchHz;
    // After the last character: seconds with no key in the copy box before the copy
    // is checked (Enter checks it at once), as in the course.
    int quietSeconds = 3;
};

// Values out of range come back brought into it.
BlindCopySettings loadBlindCopySettings(const QString &path);
void saveBlindCopySettings(const QString &path, const BlindCopySettings &settings);

} // namespace keyloft::app
