/*
 * Turns a list of history records into rows for the statistics, keeping no state between calls.
 * Three of the four functions gather into a std::map, which leaves the rows in ascending key
 * order, and copy them to a QList; accuracyOverTime makes one row per record instead. Where
 * another order is wanted a stable sort follows, so rows that tie keep the map's order.
 */
#include "shell/historystats.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

namespace keyloft::shell {

QList<CharacterAccuracy> characterAccuracy(const QList<HistoryRecord> &records,
                                           qsizetype lastChecks)
{
    // A count beyond the list's size is cut to it, so the start index below cannot be negative.
    // With 10 records and lastChecks 3 the loop takes indexes 7 to 9.
    const qsizetype count = lastChecks < 0 ? records.size() : std::min(lastChecks, records.size());
    std::map<char32_t, CharacterAccuracy> sums;
    for (qsizetype i = records.size() - count; i < records.size(); ++i) {
        for (const auto &[code, counts] : records.at(i).characters) {
            CharacterAccuracy &sum = sums[code];
            sum.character = code;
            sum.sent += counts.sent;
            sum.correct += counts.correct;
            sum.missed += counts.missed;
            for (const auto &[written, times] : counts.mistakenFor)
                sum.mistakenFor[written] += times;
        }
    }

    QList<CharacterAccuracy> list;
    list.reserve(qsizetype(sums.size()));
    for (auto &[code, sum] : sums) {
        if (sum.sent > 0)
            list.append(std::move(sum));
    }
    // Rates compared as exact fractions: a/b > c/d as a*d > c*b.
    std::stable_sort(list.begin(), list.end(),
                     [](const CharacterAccuracy &a, const CharacterAccuracy &b) {
                         // 1 error in 4 against 2 in 10 gives 1 * 10 = 10 and 2 * 4 = 8, so the
                         // first leads. 1 in 4 and 2 in 8 both give 8, and the one with 2 errors
                         // leads.
                         const qint64 left = a.errors() * b.sent;
                         const qint64 right = b.errors() * a.sent;
                         if (left != right)
                             return left > right;
                         return a.errors() > b.errors();
                     });
    return list;
}

QList<CheckAccuracy> accuracyOverTime(const QList<HistoryRecord> &records)
{
    QList<CheckAccuracy> list;
    list.reserve(records.size());
    for (const HistoryRecord &record : records)
        list.append({record.time, record.kind, record.sent, record.correct, record.extra});
    return list;
}

QList<SnrAccuracy> accuracyBySnr(const QList<HistoryRecord> &records)
{
    std::map<int, SnrAccuracy> byRatio;
    for (const HistoryRecord &record : records) {
        if (!record.snrTenthsDb || record.sent <= 0)
            continue;
        SnrAccuracy &at = byRatio[*record.snrTenthsDb];
        at.snrTenthsDb = *record.snrTenthsDb;
        at.sent += record.sent;
        at.correct += record.correct;
        at.extra += record.extra;
        ++at.checks;
    }
    QList<SnrAccuracy> list;
    for (const auto &[ratio, accuracy] : byRatio)
        list.append(accuracy);
    return list;
}

QList<CharacterReaction> reactionTimes(const QList<HistoryRecord> &records)
{
    // Per character: each drill's median with the times the character was sounded.
    std::map<char32_t, std::vector<std::pair<int, qint64>>> medians;
    for (const HistoryRecord &record : records) {
        if (record.kind != HistoryRecord::RunKind::Drill)
            continue;
        for (const auto &[code, counts] : record.characters) {
            // Each character that gets into the map has at least one entry and a total of 1 or
            // more, which the middle places and back() below rely on.
            if (counts.reactionMs && counts.sent > 0)
                medians[code].emplace_back(*counts.reactionMs, counts.sent);
        }
    }

    QList<CharacterReaction> list;
    list.reserve(qsizetype(medians.size()));
    for (auto &entry : medians) {
        std::vector<std::pair<int, qint64>> &weighted = entry.second;
        std::sort(weighted.begin(), weighted.end());
        qint64 total = 0;
        for (const auto &[ms, times] : weighted)
            total += times;
        // The values at the two middle places of the list with each median repeated:
        // (total - 1) / 2 and total / 2, counted from 0; the same place when it is odd.
        const auto valueAt = [&](qint64 place) {
            // Takes each median's count off the place until the place falls inside one. For 300 ms
            // twice and 500 ms twice the total is 4: place 1 gives 300, place 2 becomes 0 and
            // gives 500, and the result is (300 + 500 + 1) / 2 = 400.
            for (const auto &[ms, times] : weighted) {
                if (place < times)
                    return qint64(ms);
                place -= times;
            }
            return qint64(weighted.back().first);
        };
        const qint64 low = valueAt((total - 1) / 2);
        const qint64 high = valueAt(total / 2);
        list.append({entry.first, total, int((low + high + 1) / 2)});
    }
    std::stable_sort(list.begin(), list.end(),
                     [](const CharacterReaction &a, const CharacterReaction &b) {
                         return a.medianMs > b.medianMs;
                     });
    return list;
}

} // namespace keyloft::shell
