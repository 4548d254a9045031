#include "progress/racerecord.h"

#include "practice/callsignrace.h"
#include "practice/copycheck.h"

namespace keyloft::progress {

shell::HistoryRecord raceRecord(const practice::CallsignRace &race, const QDateTime &time)
{
    shell::HistoryRecord record;
    record.time = time.toUTC();
    record.kind = shell::HistoryRecord::RunKind::Race;
    for (const practice::CallsignRace::Result &result : race.results()) {
        record.race.append({result.sent, result.typed, result.wpm, result.reactionMs,
                            result.repeated, result.points});
        // Each answer against its own callsign: one callsign's error never shifts the
        // next one's characters.
        const practice::CheckResult check = practice::checkCopy(result.sent, result.typed);
        record.sent += check.charactersSent;
        record.correct += check.charactersCorrect;
        record.extra += check.charactersExtra;
        for (const auto &[character, tally] : check.characters) {
            shell::CharacterCounts &counts = record.characters[character];
            counts.sent += tally.sent;
            counts.correct += tally.correct;
            counts.missed += tally.missed;
            for (const auto &[written, count] : tally.mistakenFor)
                counts.mistakenFor[written] += count;
        }
    }
    return record;
}

} // namespace keyloft::progress
