#include "progress/checkhistory.h"

#include "shell/historystats.h"

namespace keyloft::progress {

namespace {

std::optional<shell::HistoryRecord::RunKind> runKind(practice::RunRecord::Kind kind)
{
    using Kind = practice::RunRecord::Kind;
    using RunKind = shell::HistoryRecord::RunKind;
    switch (kind) {
    case Kind::Letters:
        return RunKind::Letters;
    case Kind::Numbers:
        return RunKind::Numbers;
    case Kind::Mixed:
        return RunKind::Mixed;
    case Kind::Text:
        return RunKind::Text;
    case Kind::None:
        break;
    }
    return std::nullopt;
}

shell::HistoryRecord::RunKind materialKind(practice::MaterialKind kind)
{
    using Kind = practice::MaterialKind;
    using RunKind = shell::HistoryRecord::RunKind;
    switch (kind) {
    case Kind::Words:
        return RunKind::Words;
    case Kind::Abbreviations:
        return RunKind::Abbreviations;
    case Kind::Callsigns:
        return RunKind::Callsigns;
    case Kind::Qso:
        return RunKind::Qso;
    case Kind::Contest:
        break;
    }
    return RunKind::Contest;
}

} // namespace

std::optional<shell::HistoryRecord> historyRecordOf(const practice::CheckResult &result,
                                                    practice::RunRecord::Kind kind,
                                                    const QDateTime &time,
                                                    std::optional<practice::MaterialKind> material)
{
    std::optional<shell::HistoryRecord::RunKind> stored = runKind(kind);
    if (stored == shell::HistoryRecord::RunKind::Text && material)
        stored = materialKind(*material);
    if (!stored)
        return std::nullopt;
    shell::HistoryRecord record;
    record.time = time.toUTC();
    record.kind = *stored;
    record.sent = result.charactersSent;
    record.correct = result.charactersCorrect;
    record.extra = result.charactersExtra;
    for (const auto &[character, tally] : result.characters) {
        shell::CharacterCounts &counts = record.characters[character];
        counts.sent = tally.sent;
        counts.correct = tally.correct;
        counts.missed = tally.missed;
        counts.mistakenFor = tally.mistakenFor;
    }
    return record;
}

std::map<char16_t, double> recentErrorRates(const QList<shell::HistoryRecord> &records,
                                            qsizetype lastChecks)
{
    std::map<char16_t, double> rates;
    for (const shell::CharacterAccuracy &character :
         shell::characterAccuracy(records, lastChecks)) {
        // Only letters and digits are weighted; both lie in the first plane.
        if (character.character <= 0xFFFF)
            rates[static_cast<char16_t>(character.character)] = character.errorRate();
    }
    return rates;
}

} // namespace keyloft::progress
