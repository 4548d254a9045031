#include "practice/pileup/callsignmatch.h"

#include <QString>
#include <algorithm>
#include <numeric>
#include <vector>

namespace keyloft::practice {

namespace {

constexpr qsizetype kLongCall = 7;

// Whether each piece of the pattern between its "?"s occurs in call, in order; a
// pattern of "?" alone matches every call.
bool containsPattern(QStringView call, QStringView pattern)
{
    qsizetype from = 0;
    for (const QStringView piece : pattern.split(u'?', Qt::SkipEmptyParts)) {
        const qsizetype at = call.indexOf(piece, from);
        if (at < 0)
            return false;
        from = at + piece.size();
    }
    return true;
}

} // namespace

int editDistance(QStringView a, QStringView b)
{
    std::vector<int> row(static_cast<std::size_t>(b.size()) + 1);
    std::iota(row.begin(), row.end(), 0);
    for (qsizetype i = 1; i <= a.size(); ++i) {
        int diagonal = row[0];
        row[0] = static_cast<int>(i);
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const auto at = static_cast<std::size_t>(j);
            const int changed = diagonal + (a[i - 1] == b[j - 1] ? 0 : 1);
            diagonal = row[at];
            row[at] = std::min({changed, row[at] + 1, row[at - 1] + 1});
        }
    }
    return row.back();
}

int nearEdits(QStringView call)
{
    return call.size() >= kLongCall ? 2 : 1;
}

CallsignMatch matchCallsign(QStringView sent, const QStringList &calls)
{
    CallsignMatch match;
    if (calls.isEmpty())
        return match;
    const QString text = sent.trimmed().toString().toUpper();
    QList<int> distances;
    for (const QString &call : calls)
        distances << editDistance(text, call);
    const auto nearest = std::min_element(distances.cbegin(), distances.cend());
    const int first = static_cast<int>(nearest - distances.cbegin());
    if (*nearest == 0) {
        match.kind = CallsignMatch::Kind::Exact;
        match.callers = {first};
        return match;
    }
    const bool wildcard = text.contains(u'?');
    if (!wildcard && *nearest <= nearEdits(calls.at(first)) && distances.count(*nearest) == 1) {
        match.kind = CallsignMatch::Kind::Near;
        match.callers = {first};
        return match;
    }
    if (!text.isEmpty()) {
        for (qsizetype i = 0; i < calls.size(); ++i) {
            if (containsPattern(calls.at(i), text))
                match.callers << static_cast<int>(i);
        }
    }
    if (!match.callers.isEmpty()) {
        match.kind = CallsignMatch::Kind::Partial;
        return match;
    }
    match.kind = CallsignMatch::Kind::Unclear;
    match.callers = {first};
    return match;
}

} // namespace keyloft::practice
