#include "characterweights.h"

#include "randomsource.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>

namespace keyloft::practice {

namespace {

// Index of a letter (0..25) or digit (26..35); nullopt for anything else.
std::optional<int> slotOf(char16_t code)
{
    if (code >= u'a' && code <= u'z')
        code = static_cast<char16_t>(code - u'a' + u'A');
    if (code >= u'A' && code <= u'Z')
        return code - u'A';
    if (code >= u'0' && code <= u'9')
        return 26 + (code - u'0');
    return std::nullopt;
}

int weightFor(double errorRate)
{
    const double e = std::clamp(errorRate, 0.0, 1.0);
    return CharacterWeights::kFloorWeight +
           static_cast<int>(std::lround(CharacterWeights::kErrorWeight * e));
}

// The entry whose cumulative weight range holds draw (0 <= draw < sum of weights).
template <std::size_t N> int pick(const std::array<int, N> &weights, int draw)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (draw < weights[i])
            return static_cast<int>(i);
        draw -= weights[i];
    }
    return static_cast<int>(N) - 1;
}

} // namespace

CharacterWeights::CharacterWeights()
{
    m_letters.fill(kFloorWeight);
    m_digits.fill(kFloorWeight);
    updateTotals();
}

CharacterWeights CharacterWeights::fromErrorRates(const std::map<char16_t, double> &errorRates)
{
    std::array<std::optional<double>, 36> rates;
    for (const auto &[code, rate] : errorRates) {
        if (const auto slot = slotOf(code); slot && !std::isnan(rate))
            rates[std::size_t(*slot)] = std::clamp(rate, 0.0, 1.0);
    }
    double sum = 0;
    int given = 0;
    for (const auto &rate : rates) {
        if (rate) {
            sum += *rate;
            ++given;
        }
    }
    const double mean = given > 0 ? sum / given : 0.0;

    CharacterWeights weights;
    for (std::size_t i = 0; i < rates.size(); ++i) {
        const int w = weightFor(rates[i].value_or(mean));
        if (i < 26)
            weights.m_letters[i] = w;
        else
            weights.m_digits[i - 26] = w;
    }
    weights.updateTotals();
    return weights;
}

int CharacterWeights::weight(char16_t code) const
{
    if (code >= u'A' && code <= u'Z')
        return m_letters[std::size_t(code - u'A')];
    if (code >= u'0' && code <= u'9')
        return m_digits[std::size_t(code - u'0')];
    return 0;
}

char16_t CharacterWeights::drawLetter(RandomSource &random) const
{
    return static_cast<char16_t>(u'A' + pick(m_letters, random.draw(m_letterTotal)));
}

char16_t CharacterWeights::drawDigit(RandomSource &random) const
{
    return static_cast<char16_t>(u'0' + pick(m_digits, random.draw(m_digitTotal)));
}

void CharacterWeights::updateTotals()
{
    m_letterTotal = std::accumulate(m_letters.begin(), m_letters.end(), 0);
    m_digitTotal = std::accumulate(m_digits.begin(), m_digits.end(), 0);
}

} // namespace keyloft::practice
