/*
 * Condenses each race record into one summary; the ranking sorts that same list, so both views
 * count points and right copies alike.
 */
#include "shell/racestats.h"

#include <algorithm>

namespace keyloft::shell {

QList<RaceSummary> raceSummaries(const QList<HistoryRecord> &records)
{
    QList<RaceSummary> races;
    for (const HistoryRecord &record : records) {
        if (record.kind != HistoryRecord::RunKind::Race)
            continue;
        RaceSummary race;
        race.time = record.time;
        race.callsigns = int(record.race.size());
        for (const RaceCallsign &callsign : record.race) {
            // Points are added for a wrong copy too, but speed counts only when typed equals sent:
            // 30 right and 40 wrong give a topWpm of 30.
            race.points += callsign.points;
            if (callsign.typed == callsign.sent) {
                ++race.right;
                race.topWpm = std::max(race.topWpm, callsign.wpm);
            }
        }
        races << race;
    }
    return races;
}

QList<RaceSummary> bestRaces(const QList<HistoryRecord> &records)
{
    QList<RaceSummary> races = raceSummaries(records);
    // The sort must be stable: races equal in points and top speed keep the records' order.
    std::stable_sort(races.begin(), races.end(), [](const RaceSummary &a, const RaceSummary &b) {
        if (a.points != b.points)
            return a.points > b.points;
        return a.topWpm > b.topWpm;
    });
    return races;
}

} // namespace keyloft::shell
