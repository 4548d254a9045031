#pragma once

#include <cstdint>

namespace keyloft::scoring {

// The score of a checked copy: the share of its aligned characters that were copied
// right,
//
//     right / (right + wrong + missed + extra)
//
// which is 1 - MER, the match error rate of A. C. Morris, V. Maier and P. Green, "From
// WER and RIL to MER and WIL: improved evaluation measures for connected speech
// recognition", Interspeech 2004. Every character sent is right, wrong or missed, so
// the sum is the characters sent plus those written with nothing sent for them: a
// guess costs as much as a character missed, and a copy padded with guesses cannot
// score well. Unlike the error rates that divide by the characters sent alone, it
// stays within 0 to 1 whatever was typed.
//
// correct: characters copied right, 0 to sent; sent: characters sent; extra:
// characters written with nothing sent for them. Returns 0 to 100 (percent); 0 when
// nothing was sent and nothing written.
constexpr double copyScorePercent(std::int64_t correct, std::int64_t sent, std::int64_t extra)
{
    const std::int64_t aligned = sent + extra;
    return aligned > 0 ? 100.0 * double(correct) / double(aligned) : 0.0;
}

} // namespace keyloft::scoring
