#pragma once

#include "practice/material/material.h"

#include <QString>

namespace keyloft::app {

// The Practice Text window's settings as the Practice menu's settings file keeps them,
// in its group [PracticeText].
struct PracticeTextSettings
{
    // Seeds are 0 to this: six digits, easy to note down beside a text.
    static constexpr std::uint32_t kMaxSeed = 999999;

    practice::MaterialKind kind = practice::MaterialKind::Words;
    int amount = 50;
    int wordListSize = 100;
    bool lessonOnly = false;
    practice::ContestExchange::Style contestStyle = practice::ContestExchange::Style::Serial;
    // The learner's own list of callsigns; empty for none.
    QString ownCallsignsPath;
    std::uint32_t seed = 1;
    bool append = false;
};

// Values out of range or unknown come back as the defaults.
PracticeTextSettings loadPracticeTextSettings(const QString &path);
void savePracticeTextSettings(const QString &path, const PracticeTextSettings &settings);

} // namespace keyloft::app
