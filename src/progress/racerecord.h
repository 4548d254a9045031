#pragma once

#include "shell/historyrecord.h"

#include <QDateTime>

namespace keyloft::practice {
class CallsignRace;
}

namespace keyloft::progress {

// The history's record of a race: each callsign answered, as sent and typed, with its
// speed, reaction, repeat and points; and, as for any check, its characters, each
// answer checked against its callsign as Check Copy checks a copy, so that a race
// counts in the accuracy per character. Nothing answered gives a record that is not
// storable.
shell::HistoryRecord raceRecord(const practice::CallsignRace &race, const QDateTime &time);

} // namespace keyloft::progress
