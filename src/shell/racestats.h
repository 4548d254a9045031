#pragma once

#include "shell/historyrecord.h"

#include <QDateTime>
#include <QList>

namespace keyloft::shell {

// What the race records of the history say, for the Statistics window's page of races.

// One race in a line: how it went and how fast it got.
struct RaceSummary
{
    QDateTime time;
    int callsigns = 0;
    int right = 0; // callsigns copied whole
    int points = 0;
    // The highest speed at which a callsign was copied right; 0 when none was.
    int topWpm = 0;

    friend bool operator==(const RaceSummary &, const RaceSummary &) = default;
};

// Every race of the records, in their order (the order they were run in).
QList<RaceSummary> raceSummaries(const QList<HistoryRecord> &records);

// The races of the records best first: by points, then by top speed, then the earlier.
QList<RaceSummary> bestRaces(const QList<HistoryRecord> &records);

} // namespace keyloft::shell
