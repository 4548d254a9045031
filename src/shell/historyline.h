#pragma once

#include "shell/historyrecord.h"

#include <QByteArray>
#include <QByteArrayView>
#include <optional>

namespace keyloft::shell {

// One record of the statistics history as one line of its file, and back. The line's
// fields are described in docs/history-format.md; historyfile.h keeps the file they
// stand in. Each field has one canonical form, and a line read back is the line
// written, so that a record can be found again by its line.

// True when the record can be stored as it is: its counts add up (see CharacterCounts),
// no count is negative, its codes are Unicode code points (not surrogates, not 0), its
// time is valid and within the years 1 to 9999 in UTC, and the course's, the drill's and
// the race's fields (the drill's reaction times included) are set for their kind and
// only for it; a race's characters are exactly those of its callsigns.
bool isStorable(const HistoryRecord &record);

// The record as one line of the file, LF included; the time to the second. The record
// must be storable.
QByteArray historyLine(const HistoryRecord &record);

// The record a line holds (line end off); nullopt for a line that is no storable record
// in its canonical form.
std::optional<HistoryRecord> parseHistoryLine(QByteArrayView line);

// The first version of the file's format that holds the record.
int historyVersionNeeded(const HistoryRecord &record);

// A count as the format writes it: decimal digits without sign or leading zero, at most
// INT_MAX.
std::optional<int> parseHistoryCount(QByteArrayView field);

} // namespace keyloft::shell
