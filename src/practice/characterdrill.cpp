#include "characterdrill.h"

#include "randomsource.h"
#include "soundalike.h"

#include <QChar>
#include <algorithm>

namespace keyloft::practice {

namespace {

int median(std::vector<int> values)
{
    if (values.empty())
        return 0;
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>((values.size() - 1) / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

char16_t capital(char16_t code)
{
    return QChar(code).toUpper().unicode();
}

} // namespace

int CharacterDrill::Tally::medianReactionMs() const
{
    return median(reactionsMs);
}

CharacterDrill::CharacterDrill(Options options, const CharacterWeights &weights,
                               RandomSource &random)
    : m_options(std::move(options)), m_random(random)
{
    m_options.length = std::max(m_options.length, 1);
    m_wpm = m_firstWpm = std::clamp(m_options.startWpm, kMinWpm, kMaxWpm);
    for (const QChar ch : m_options.characters) {
        const char16_t code = capital(ch.unicode());
        if (ch.isSpace() || std::any_of(m_weights.begin(), m_weights.end(),
                                        [code](const auto &entry) { return entry.first == code; }))
            continue;
        const int weight = std::max(weights.weight(code), CharacterWeights::kFloorWeight);
        m_weights.emplace_back(code, weight);
        m_totalWeight += weight;
    }
}

char16_t CharacterDrill::draw()
{
    if (m_weights.empty())
        return 0;
    int at = m_random.draw(m_totalWeight);
    for (const auto &[code, weight] : m_weights) {
        if (at < weight)
            return code;
        at -= weight;
    }
    return m_weights.back().first;
}

char16_t CharacterDrill::current()
{
    if (m_current == 0 && !isOver())
        m_current = draw();
    return m_current;
}

CharacterDrill::Answer CharacterDrill::answer(char16_t given, int reactionMs)
{
    Answer result;
    if (isOver() || current() == 0)
        return result;
    result.sent = m_current;
    result.given = capital(given);
    result.reactionMs = std::max(reactionMs, 0);
    result.right = soundKey(result.given) == soundKey(result.sent);
    result.inTime = result.reactionMs <= m_options.timeLimitMs;
    if (result.right && result.inTime)
        m_wpm = std::min(m_wpm + std::max(m_options.stepUpWpm, 0), kMaxWpm);
    else
        m_wpm = std::max(m_wpm - std::max(m_options.stepDownWpm, 0), kMinWpm);
    result.wpmAfter = m_wpm;

    Tally &tally = m_tallies[result.sent];
    ++tally.sent;
    if (result.right)
        ++tally.correct;
    else
        ++tally.mistakenFor[result.given];
    tally.reactionsMs.push_back(result.reactionMs);
    m_reactionsMs.push_back(result.reactionMs);
    ++m_answered;
    m_correct += result.right ? 1 : 0;
    m_current = 0;
    return result;
}

int CharacterDrill::medianReactionMs() const
{
    return median(m_reactionsMs);
}

} // namespace keyloft::practice
