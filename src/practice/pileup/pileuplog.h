#pragma once

#include <QList>
#include <QString>
#include <QStringView>
#include <cstdint>

namespace keyloft::practice {

struct PileupCaller;

// A QSO as the learner logged it.
struct PileupLogEntry
{
    QString call;     // the callsign the learner last sent
    QString exchange; // as the learner typed it
    // The caller that answered that callsign (an index into Pileup::callers()), or -1
    // when nobody did.
    int caller = -1;
    // Where the learner logged it, in samples on the pileup's time line.
    std::int64_t at = 0;
};

// A logged QSO against what was actually sent.
enum class PileupVerdict
{
    Right,
    WrongCall,     // the callsign is not the answering station's (or nobody answered)
    WrongExchange, // the callsign is right, the exchange is not
};

// Whether two exchanges say the same: the letters in any case, the report (5NN or 599)
// left out, numbers by their value (042 is 42), blanks between words of no account.
bool sameExchange(QStringView logged, QStringView sent);

// The entry checked against the station that answered it (null: nobody did).
PileupVerdict checkEntry(const PileupLogEntry &entry, const PileupCaller *answered);

// The learner's log at the end: each QSO checked, the QSOs per hour and the score.
struct PileupResult
{
    // A QSO logged right scores a point, a wrong callsign costs one, a wrong exchange
    // scores nothing.
    static constexpr int kRightPoints = 1;
    static constexpr int kWrongCallPoints = -1;

    QList<PileupVerdict> verdicts; // one per log entry, in the log's order
    int right = 0;
    int wrongCall = 0;
    int wrongExchange = 0;
    // From the first CQ to the end.
    double seconds = 0;

    int qsos() const { return static_cast<int>(verdicts.size()); }
    // Every QSO logged, right or wrong, per hour of the pileup; 0 before any time passed.
    double ratePerHour() const { return seconds > 0 ? qsos() * 3600.0 / seconds : 0.0; }
    int score() const { return right * kRightPoints + wrongCall * kWrongCallPoints; }
};

} // namespace keyloft::practice
