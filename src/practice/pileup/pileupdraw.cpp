#include "practice/pileup/pileupdraw.h"

#include <algorithm>
#include <cmath>

namespace keyloft::practice {

namespace {

// A caller answers a CQ or a QSO's end within this time, in milliseconds.
constexpr int kFirstCallFromMs = 150;
constexpr int kFirstCallToMs = 1500;
// What it waits for an answer before it calls again.
constexpr int kPauseFromMs = 900;
constexpr int kPauseToMs = 2500;
// How soon a station answers what the learner sent.
constexpr int kReactionFromMs = 150;
constexpr int kReactionToMs = 600;
// A hand's jitter, in per cent of a dot, and dash-to-dot ratio, in tenths.
constexpr int kHandJitterFrom = 5;
constexpr int kHandJitterTo = 20;
constexpr int kHandRatioFromTenths = 27;
constexpr int kHandRatioToTenths = 36;

} // namespace

double PileupCaller::gain() const
{
    return std::pow(10.0, levelDb / 20.0);
}

QString PileupCaller::callText() const
{
    return callsTwice ? call + u' ' + call : call;
}

PileupDraw::PileupDraw(const PileupSettings &settings)
    : m_settings(settings), m_random(settings.seed)
{}

std::int64_t PileupDraw::between(int fromMs, int toMs)
{
    const int ms = fromMs + m_random.draw(toMs - fromMs + 1);
    return static_cast<std::int64_t>(ms) * m_settings.sampleRate / 1000;
}

bool PileupDraw::chance(int percent)
{
    return m_random.draw(100) < percent;
}

std::int64_t PileupDraw::startDelay()
{
    return between(kFirstCallFromMs, kFirstCallToMs);
}

std::int64_t PileupDraw::pause()
{
    return between(kPauseFromMs, kPauseToMs);
}

std::int64_t PileupDraw::reaction()
{
    return between(kReactionFromMs, kReactionToMs);
}

PileupCaller PileupDraw::nextCaller(const QStringList &taken)
{
    PileupCaller caller;
    // The callsign and exchange as the contest material draws them, one line.
    do {
        const QString line = ContestExchange::draw(m_random, 1, m_settings.style);
        const qsizetype blank = line.indexOf(u' ');
        caller.call = line.left(blank);
        caller.exchange = line.section(u' ', 2);
    } while (taken.contains(caller.call));

    const int spread = std::max(m_settings.maxOffsetHz, 0);
    const int lowest = std::max(-spread, kLowestPitchHz - m_settings.pitchHz);
    caller.offsetHz = lowest + m_random.draw(std::max(spread - lowest, 0) + 1);
    const int minWpm = std::min(m_settings.minWpm, m_settings.maxWpm);
    caller.wpm = minWpm + m_random.draw(m_settings.maxWpm - minWpm + 1);
    const int tenthsDb = static_cast<int>(-kLowestLevelDb * 10);
    caller.levelDb = -m_random.draw(tenthsDb + 1) / 10.0;
    if (m_random.draw(kHandOneIn) == 0) {
        keying::BandConditions::Fist hand;
        hand.jitterPercent = kHandJitterFrom + m_random.draw(kHandJitterTo - kHandJitterFrom + 1);
        hand.dashDotRatio =
            (kHandRatioFromTenths + m_random.draw(kHandRatioToTenths - kHandRatioFromTenths + 1)) /
            10.0;
        caller.fist = hand;
    }
    caller.fistSeed = static_cast<std::uint64_t>(m_random.draw(0x7FFFFFFF)) + 1;
    caller.patience = kMinPatience + m_random.draw(kMaxPatience - kMinPatience + 1);
    caller.callsTwice = m_random.draw(kTwiceOneIn) == 0;
    return caller;
}

} // namespace keyloft::practice
