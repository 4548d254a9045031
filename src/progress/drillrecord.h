#pragma once

#include "shell/historyrecord.h"

namespace keyloft::practice {
class CharacterDrill;
}

namespace keyloft::progress {

// The history's record of a drill: per character how often it came, was answered
// right and taken for what, with its median reaction; the speeds at start and end.
shell::HistoryRecord drillRecord(const practice::CharacterDrill &drill, const QDateTime &time);

} // namespace keyloft::progress
