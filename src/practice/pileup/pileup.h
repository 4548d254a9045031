#pragma once

#include "keying/stationmix.h"
#include "practice/pileup/callsignmatch.h"
#include "practice/pileup/pileupdraw.h"
#include "practice/pileup/pileuplog.h"

#include <QList>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace keyloft::keying {
class FistClock;
}

namespace keyloft::practice {

// One station's sending, placed on the pileup's time line.
struct PileupTransmission
{
    static constexpr int kLearner = -1;

    // The caller sending (an index into Pileup::callers()), or kLearner.
    int caller = kLearner;
    // Its station in the mix: 0 the learner's sidetone, 1 to the number of callers a
    // caller's place (see PileupSound).
    int station = 0;
    QString text;
    // Samples on the time line: its first, and the one after its last (its trailing
    // gap included).
    std::int64_t start = 0;
    std::int64_t end = 0;
    int pitchHz = 0;
    double gain = 1;
    // Its tones and silences from start to end.
    std::vector<keying::KeyedSegment> segments;
};

// A receiving pileup: several stations call the learner at once, and the learner works
// them one by one. The learner's actions drive it, each at a moment on one sample time
// line; between them the callers call, wait and give up by themselves. Everything is
// drawn from the settings' seed, so the same actions at the same moments make the same
// pileup, and nothing reads a clock.
//
// - callCq(): the learner calls CQ (CQ TEST and the own call). Once it ends, callers
//   come: each free place fills with the activity's chance, at least one after a CQ.
//   Each caller calls after a start delay, waits a pause for an answer, and calls
//   again until it has called its patience's number of times; after a last pause
//   without an answer it leaves.
// - answer(): the learner sends a callsign heard ("K1ABC 5NN 001", the QSO's serial
//   number; a text with "?" is sent as it is). The callers take it as
//   matchCallsign() says: the caller whose call it is answers with its exchange
//   ("5NN 042"), the nearest alone answers with its call and exchange ("K1ABC 5NN 042"),
//   the callers a part fits call again (a blank callsign is sent as "?", which fits
//   them all), or the nearest asks "?". While a station answers, the others wait.
// - sendExchange(): the learner logs the QSO with the exchange copied and sends TU and
//   the own call. The station worked leaves; the others call again, new ones come.
// - end(): nothing more is sent; the log is checked against what was sent.
//
// The learner's sending never begins before what take() has handed out, nor before
// the learner's last sending has ended; a caller that began a call before it goes on
// to its end, as a caller does who cannot hear while sending. No caller begins a call
// while the learner sends.
class Pileup
{
public:
    // The learner's sidetone, against a caller at full level.
    static constexpr double kSidetoneGain = 0.5;

    explicit Pileup(const PileupSettings &settings);
    ~Pileup();
    Pileup(const Pileup &) = delete;
    Pileup &operator=(const Pileup &) = delete;

    const PileupSettings &settings() const { return m_settings; }

    // The learner's actions at `now`, a sample on the time line (the moment heard).
    void callCq(std::int64_t now);
    // How the callers took the callsign; Nobody when nobody was calling.
    CallsignMatch::Kind answer(std::int64_t now, const QString &call);
    // False, and nothing sent or logged, when no callsign has been answered since the
    // last CQ or QSO.
    bool sendExchange(std::int64_t now, const QString &exchange);
    // Ends the pileup (a set time, or Escape): nothing begins from `now` on (or from
    // what take() has handed out, if that is later). Returns the log checked.
    PileupResult end(std::int64_t now);

    // The transmissions that begin before `until` not yet taken, in the order they
    // begin. The learner's next sending begins at `until` at the earliest.
    std::vector<PileupTransmission> take(std::int64_t until);
    // Where the next transmission not yet taken begins; none when nobody will send
    // again unless the learner does something.
    std::optional<std::int64_t> nextStart() const;
    // The end of the last transmission so far (taken or not).
    std::int64_t lastEnd() const { return m_lastEnd; }
    // Where the learner's last sending ends: the next begins there at the earliest.
    std::int64_t learnerFreeAt() const { return m_learnerFree; }

    bool isOver() const { return m_over; }
    // Every caller so far, in the order they came.
    const std::vector<PileupCaller> &callers() const { return m_callers; }
    // The callers still in the pileup at `now` (not worked, not gone), as indices.
    QList<int> callersOnAir(std::int64_t now) const;
    const QList<PileupLogEntry> &log() const { return m_log; }
    // Every transmission so far, taken or not, in the order they were made.
    const std::vector<PileupTransmission> &sent() const { return m_sent; }
    // The log checked, the time counted from the first CQ to `now`.
    PileupResult result(std::int64_t now) const;

private:
    enum class Phase
    {
        // Calls, waits, and calls again while its patience lasts; after its last call
        // it waits once more (until leavesAt) and is gone.
        Calling,
        Holding,   // waits while the learner works another station
        Answering, // was answered: has sent its exchange, or will
        Worked,
    };
    struct Keyer;
    struct Station
    {
        Phase phase = Phase::Calling;
        int place = 1;
        int callsLeft = 0;
        std::optional<std::int64_t> nextCall;
        // Once its last call is unanswered, it leaves here.
        std::int64_t leavesAt = 0;
        // The end of its last transmission.
        std::int64_t busyUntil = 0;
    };

    // Brings the callers up to `until`: their calls that begin before it are made.
    void advance(std::int64_t until);
    // Where the learner's sending at `now` begins, after advancing to it.
    std::int64_t learnerStart(std::int64_t now);
    // Keys text for the caller (or kLearner) from `start` on; returns where it ends.
    std::int64_t transmit(int caller, std::int64_t start, const QString &text);
    // Where a caller's place is free: the end of the last sending of anyone in it.
    std::int64_t placeFree(int place) const;
    void addCaller(int place, std::int64_t from);
    bool isOnAir(const Station &station, std::int64_t at) const;
    // New callers in the free places after the learner's sending ended at `from`.
    void fill(std::int64_t from, bool atLeastOne);
    // Every caller still on the air calls again after `from` (plus each one's wait).
    void resume(std::int64_t from, bool withPause);

    PileupSettings m_settings;
    PileupDraw m_draw;
    std::vector<PileupCaller> m_callers;
    std::vector<Station> m_stations;
    std::vector<std::unique_ptr<Keyer>> m_keyers; // [0] the learner's, then one per caller
    std::vector<PileupTransmission> m_sent;
    // What take() has not handed out, in the order they begin.
    std::vector<PileupTransmission> m_pending;
    std::int64_t m_taken = 0;
    std::int64_t m_learnerFree = 0;
    std::int64_t m_lastEnd = 0;
    std::optional<std::int64_t> m_firstCq;
    // The QSO under way: the callsign last answered and who answered it.
    std::optional<QString> m_qsoCall;
    int m_qsoCaller = -1;
    QList<PileupLogEntry> m_log;
    bool m_over = false;
    std::int64_t m_endedAt = 0;
};

} // namespace keyloft::practice
