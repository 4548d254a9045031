#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstdint>
#include <vector>

namespace keyloft::practice {

// The callsigns of a race: count of them drawn from seed as Practice Text draws its
// callsigns (built like real ones, or taken at random from own when it holds any).
// count is brought into 1..MaterialRequest::kMaxAmount.
QStringList raceCallsigns(int count, const QStringList &own, std::uint32_t seed);

// The rules of a callsign race, one callsign at a time: the speed each is sent at,
// its one repeat, how an answer is judged and scored (scoring::racePoints), and how the
// speed follows the answers. Knows no sound and no window; the reaction times are
// measured by its caller.
class CallsignRace
{
public:
    static constexpr int kMinWpm = 5;
    static constexpr int kMaxWpm = 60;
    static constexpr int kMaxStepWpm = 10;

    struct Options
    {
        int startWpm = 20;
        // A right answer sends the next callsign this much faster, a wrong one this
        // much slower; 0 to kMaxStepWpm.
        int stepUpWpm = 1;
        int stepDownWpm = 2;
    };

    // How one callsign fared.
    struct Result
    {
        QString sent;
        // The answer as judged: capitals, nothing but letters, digits and "/".
        QString typed;
        int wpm = 0; // the character speed it was sent at
        int reactionMs = 0;
        bool repeated = false;
        bool right = false;
        int points = 0;
    };

    // Races through callsigns in their order (capitals, as raceCallsigns() gives
    // them); the speeds are brought into kMinWpm..kMaxWpm and the steps into
    // 0..kMaxStepWpm.
    CallsignRace(QStringList callsigns, Options options);

    // The callsign to sound and answer now; empty once the race is over.
    QString current() const;
    // The speed the current callsign is sent at (and the next, once over).
    int wpm() const { return m_wpm; }
    int firstWpm() const { return m_firstWpm; }
    // Asks for the current callsign once more: true the first time for each callsign,
    // false after that and once the race is over.
    bool repeat();
    bool isRepeated() const { return m_repeated; }
    // Judges the answer to the current callsign: in capitals, with whatever is no
    // letter A to Z, digit or "/" left out (no callsign holds it), right only when it
    // is the whole callsign. A reaction below 0 (Enter pressed before the sound had
    // ended) counts as 0. Scores it, adapts the speed and moves on. Nothing happens
    // once the race is over.
    Result answer(QStringView typed, int reactionMs);

    bool isOver() const { return answered() >= length(); }
    int length() const { return int(m_callsigns.size()); }
    int answered() const { return int(m_results.size()); }
    int right() const { return m_right; }
    int points() const { return m_points; }
    // The highest speed at which a callsign was copied right; 0 while none was.
    int topWpm() const { return m_topWpm; }
    const std::vector<Result> &results() const { return m_results; }

private:
    QStringList m_callsigns;
    Options m_options;
    int m_wpm = 0;
    int m_firstWpm = 0;
    bool m_repeated = false;
    int m_right = 0;
    int m_points = 0;
    int m_topWpm = 0;
    std::vector<Result> m_results;
};

// An answer as CallsignRace judges it: in capitals, only letters A to Z, digits and "/".
QString raceAnswer(QStringView typed);

} // namespace keyloft::practice
