#include "callsignrace.h"

#include "material/material.h"
#include "scoring/racescore.h"

#include <QRegularExpression>
#include <algorithm>

namespace keyloft::practice {

QStringList raceCallsigns(int count, const QStringList &own, std::uint32_t seed)
{
    MaterialRequest request;
    request.kind = MaterialKind::Callsigns;
    request.amount = count;
    request.ownCallsigns = own;
    request.seed = seed;
    // The text Practice Text would write: callsigns apart by blanks and line breaks.
    static const QRegularExpression breaks(QStringLiteral("\\s+"));
    return makeMaterial(request).text.split(breaks, Qt::SkipEmptyParts);
}

QString raceAnswer(QStringView typed)
{
    QString answer;
    for (const QChar ch : typed) {
        const QChar capital = ch.toUpper();
        if ((capital >= u'A' && capital <= u'Z') || (capital >= u'0' && capital <= u'9') ||
            capital == u'/')
            answer += capital;
    }
    return answer;
}

CallsignRace::CallsignRace(QStringList callsigns, Options options)
    : m_callsigns(std::move(callsigns)), m_options(options)
{
    m_options.stepUpWpm = std::clamp(m_options.stepUpWpm, 0, kMaxStepWpm);
    m_options.stepDownWpm = std::clamp(m_options.stepDownWpm, 0, kMaxStepWpm);
    m_wpm = m_firstWpm = std::clamp(m_options.startWpm, kMinWpm, kMaxWpm);
}

QString CallsignRace::current() const
{
    return isOver() ? QString() : m_callsigns.at(answered());
}

bool CallsignRace::repeat()
{
    if (isOver() || m_repeated)
        return false;
    m_repeated = true;
    return true;
}

CallsignRace::Result CallsignRace::answer(QStringView typed, int reactionMs)
{
    Result result;
    if (isOver())
        return result;
    result.sent = current();
    result.typed = raceAnswer(typed);
    result.wpm = m_wpm;
    result.reactionMs = std::max(reactionMs, 0);
    result.repeated = m_repeated;
    result.right = result.typed == result.sent;
    result.points =
        scoring::racePoints(int(result.sent.size()), result.wpm, result.right, result.repeated);
    if (result.right) {
        ++m_right;
        m_topWpm = std::max(m_topWpm, result.wpm);
        m_wpm = std::min(m_wpm + m_options.stepUpWpm, kMaxWpm);
    } else {
        m_wpm = std::max(m_wpm - m_options.stepDownWpm, kMinWpm);
    }
    m_points += result.points;
    m_repeated = false;
    m_results.push_back(result);
    return result;
}

} // namespace keyloft::practice
