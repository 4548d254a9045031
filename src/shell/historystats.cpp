#include "shell/historystats.h"

#include <algorithm>

namespace keyloft::shell {

QList<CharacterAccuracy> characterAccuracy(const QList<HistoryRecord> &records,
                                           qsizetype lastChecks)
{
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
        list.append({record.time, record.kind, record.sent, record.correct});
    return list;
}

} // namespace keyloft::shell
