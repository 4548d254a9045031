#pragma once

#include "keying/bandconditions.h"
#include "practice/material/contestexchange.h"
#include "practice/material/seededrandom.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace keyloft::practice {

// How a pileup is set: the window's settings and the export's options.
struct PileupSettings
{
    static constexpr int kMinCallers = 1;
    static constexpr int kMaxCallers = 8;
    static constexpr int kMinWpm = 5;
    static constexpr int kMaxWpm = 60;
    static constexpr int kMinActivity = 10;
    static constexpr int kMaxActivity = 100;
    static constexpr int kMinOffsetHz = 50;
    static constexpr int kMaxOffsetHz = 1000;

    // How many call at once, at most.
    int callers = 4;
    // The callers' speeds are drawn from this range, in words per minute.
    int minWpm = 18;
    int maxWpm = 30;
    // The chance, in per cent, that a free place fills after each CQ and each QSO.
    int activityPercent = 60;
    // The same seed and the same actions of the learner make the same pileup.
    std::uint32_t seed = 1;
    // The receiver's centre, where the learner's own sidetone sounds too.
    int pitchHz = 750;
    // The callers are spread within this many hertz either side of the centre.
    int maxOffsetHz = 400;
    // The learner's own sending.
    int ownWpm = 25;
    // Sent after CQ TEST and after each QSO's TU; may be empty.
    QString ownCall;
    ContestExchange::Style style = ContestExchange::Style::Serial;
    int sampleRate = 48000;
};

// One station calling the learner.
struct PileupCaller
{
    QString call;     // as sent: DL/K1ABC/P
    QString exchange; // what follows the report 5NN: 042, 14 or MA
    int offsetHz = 0; // from the receiver's centre
    int wpm = 20;
    double levelDb = 0; // against a tone at full level: 0 at most
    // A hand's timing, or none for a keyer's exact one.
    std::optional<keying::BandConditions::Fist> fist;
    std::uint64_t fistSeed = 1;
    // How many times it calls before it gives up.
    int patience = 3;
    // Sends its call twice each time it calls.
    bool callsTwice = false;

    int pitchHz(int centreHz) const { return centreHz + offsetHz; }
    double gain() const;
    // One call: "K1ABC" or "K1ABC K1ABC".
    QString callText() const;
};

// Draws the callers and the moments of their sending from the settings' seed. Every
// length is in samples at the settings' rate.
class PileupDraw
{
public:
    // Callers keep to these ranges.
    static constexpr double kLowestLevelDb = -15;
    static constexpr int kMinPatience = 2;
    static constexpr int kMaxPatience = 6;
    // One caller in kHandOneIn keys by hand, one in kTwiceOneIn sends its call twice.
    static constexpr int kHandOneIn = 3;
    static constexpr int kTwiceOneIn = 4;
    // The lowest pitch a caller is put at, whatever the centre and the spread.
    static constexpr int kLowestPitchHz = 100;

    explicit PileupDraw(const PileupSettings &settings);

    // A new caller whose callsign is none of `taken`.
    PileupCaller nextCaller(const QStringList &taken);
    // Before a new caller first calls, after the learner's CQ or QSO.
    std::int64_t startDelay();
    // A caller's wait for an answer between two of its calls.
    std::int64_t pause();
    // Before a station answers what the learner sent.
    std::int64_t reaction();
    // True with the chance of `percent`.
    bool chance(int percent);

private:
    std::int64_t between(int fromMs, int toMs);

    PileupSettings m_settings;
    SeededRandom m_random;
};

} // namespace keyloft::practice
