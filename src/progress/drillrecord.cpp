#include "progress/drillrecord.h"

#include "practice/characterdrill.h"

namespace keyloft::progress {

shell::HistoryRecord drillRecord(const practice::CharacterDrill &drill, const QDateTime &time)
{
    shell::HistoryRecord record;
    record.time = time;
    record.kind = shell::HistoryRecord::RunKind::Drill;
    record.drill = shell::DrillFields{drill.firstWpm(), drill.wpm()};
    record.sent = drill.answered();
    record.correct = drill.correct();
    for (const auto &[code, tally] : drill.tallies()) {
        shell::CharacterCounts &counts = record.characters[code];
        counts.sent = tally.sent;
        counts.correct = tally.correct;
        for (const auto &[given, count] : tally.mistakenFor)
            counts.mistakenFor[given] = count;
        counts.reactionMs = tally.medianReactionMs();
    }
    return record;
}

} // namespace keyloft::progress
