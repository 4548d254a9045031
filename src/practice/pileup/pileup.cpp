#include "practice/pileup/pileup.h"

#include "keying/fistclock.h"
#include "keying/standardsender.h"

#include <algorithm>
#include <limits>
#include <string_view>

namespace keyloft::practice {

namespace {

constexpr int kSerialDigits = 3;

QString withOwnCall(const QString &text, const QString &ownCall)
{
    const QString call = ownCall.trimmed().toUpper();
    return call.isEmpty() ? text : text + u' ' + call;
}

} // namespace

// Keys one station's texts ahead of their place on the time line, through its fist;
// the fist's draws go on from one text to the next.
struct Pileup::Keyer
{
    Keyer(int sampleRate, const std::optional<keying::BandConditions::Fist> &fist,
          std::uint64_t seed)
        : recorder(sampleRate), hand(nullptr, &recorder)
    {
        hand.setFist(fist, seed);
    }

    std::vector<keying::KeyedSegment> key(const QString &text, int wpm)
    {
        keying::StandardSender sender(keying::StandardTiming(wpm), hand);
        sender.sendText(std::u16string_view(reinterpret_cast<const char16_t *>(text.utf16()),
                                            static_cast<std::size_t>(text.size())));
        return recorder.take();
    }

    keying::SegmentRecorder recorder;
    keying::FistClock hand;
};

Pileup::Pileup(const PileupSettings &settings) : m_settings(settings), m_draw(settings)
{
    m_settings.callers =
        std::clamp(m_settings.callers, PileupSettings::kMinCallers, PileupSettings::kMaxCallers);
    m_keyers.push_back(std::make_unique<Keyer>(m_settings.sampleRate, std::nullopt, 1));
}

Pileup::~Pileup() = default;

std::int64_t Pileup::transmit(int caller, std::int64_t start, const QString &text)
{
    PileupTransmission sending;
    sending.caller = caller;
    sending.text = text;
    sending.start = start;
    int wpm = m_settings.ownWpm;
    if (caller == PileupTransmission::kLearner) {
        sending.station = 0;
        sending.pitchHz = m_settings.pitchHz;
        sending.gain = kSidetoneGain;
    } else {
        const PileupCaller &who = m_callers.at(static_cast<std::size_t>(caller));
        sending.station = m_stations.at(static_cast<std::size_t>(caller)).place;
        sending.pitchHz = who.pitchHz(m_settings.pitchHz);
        sending.gain = who.gain();
        wpm = who.wpm;
    }
    // The learner's keyer comes first, then one per caller.
    sending.segments = m_keyers.at(static_cast<std::size_t>(caller) + 1)->key(text, wpm);
    sending.end = start + keying::lengthOf(sending.segments);
    if (caller != PileupTransmission::kLearner)
        m_stations.at(static_cast<std::size_t>(caller)).busyUntil = sending.end;
    m_lastEnd = std::max(m_lastEnd, sending.end);
    m_sent.push_back(sending);
    const auto at = std::upper_bound(
        m_pending.begin(), m_pending.end(), start,
        [](std::int64_t begins, const PileupTransmission &other) { return begins < other.start; });
    m_pending.insert(at, std::move(sending));
    return m_sent.back().end;
}

std::int64_t Pileup::placeFree(int place) const
{
    std::int64_t free = 0;
    for (const Station &station : m_stations) {
        if (station.place == place)
            free = std::max(free, station.busyUntil);
    }
    return free;
}

bool Pileup::isOnAir(const Station &station, std::int64_t at) const
{
    switch (station.phase) {
    case Phase::Answering:
        return true;
    case Phase::Calling:
    case Phase::Holding:
        return station.callsLeft > 0 || station.nextCall || station.leavesAt > at;
    case Phase::Worked:
        break;
    }
    return false;
}

QList<int> Pileup::callersOnAir(std::int64_t now) const
{
    QList<int> onAir;
    for (std::size_t i = 0; i < m_stations.size(); ++i) {
        if (isOnAir(m_stations[i], now))
            onAir << static_cast<int>(i);
    }
    return onAir;
}

void Pileup::advance(std::int64_t until)
{
    for (;;) {
        int who = -1;
        std::int64_t at = std::numeric_limits<std::int64_t>::max();
        for (std::size_t i = 0; i < m_stations.size(); ++i) {
            const Station &station = m_stations[i];
            if (station.phase == Phase::Calling && station.nextCall && *station.nextCall < until &&
                *station.nextCall < at) {
                who = static_cast<int>(i);
                at = *station.nextCall;
            }
        }
        if (who < 0)
            break;
        Station &station = m_stations[static_cast<std::size_t>(who)];
        station.nextCall.reset();
        const std::int64_t start = std::max({at, station.busyUntil, placeFree(station.place)});
        --station.callsLeft;
        const std::int64_t end =
            transmit(who, start, m_callers.at(static_cast<std::size_t>(who)).callText());
        if (station.callsLeft > 0)
            station.nextCall = end + m_draw.pause();
        else
            station.leavesAt = end + m_draw.pause();
    }
}

std::int64_t Pileup::learnerStart(std::int64_t now)
{
    const std::int64_t start = std::max({now, m_taken, m_learnerFree});
    advance(start);
    return start;
}

void Pileup::resume(std::int64_t from, bool withPause)
{
    for (Station &station : m_stations) {
        if (!isOnAir(station, from) || station.phase == Phase::Answering)
            continue;
        station.phase = Phase::Calling;
        station.nextCall.reset();
        if (station.callsLeft > 0) {
            station.nextCall = std::max(from, station.busyUntil) + m_draw.reaction() +
                               (withPause ? m_draw.pause() : 0);
        }
    }
}

void Pileup::addCaller(int place, std::int64_t from)
{
    QStringList taken;
    for (const PileupCaller &caller : m_callers)
        taken << caller.call;
    const PileupCaller caller = m_draw.nextCaller(taken);
    Station station;
    station.place = place;
    station.callsLeft = caller.patience;
    station.nextCall = std::max(from, placeFree(place)) + m_draw.startDelay();
    m_keyers.push_back(
        std::make_unique<Keyer>(m_settings.sampleRate, caller.fist, caller.fistSeed));
    m_callers.push_back(caller);
    m_stations.push_back(station);
}

void Pileup::fill(std::int64_t from, bool atLeastOne)
{
    std::vector<bool> held(static_cast<std::size_t>(m_settings.callers) + 1, false);
    bool anyOnAir = false;
    for (const Station &station : m_stations) {
        if (isOnAir(station, from)) {
            held.at(static_cast<std::size_t>(station.place)) = true;
            anyOnAir = true;
        }
    }
    bool arrived = false;
    int firstFree = 0;
    for (int place = 1; place <= m_settings.callers; ++place) {
        if (held.at(static_cast<std::size_t>(place)))
            continue;
        if (firstFree == 0)
            firstFree = place;
        if (m_draw.chance(m_settings.activityPercent)) {
            addCaller(place, from);
            arrived = true;
        }
    }
    // Nobody answering a CQ at all would leave the learner nothing to practise on.
    if (atLeastOne && !anyOnAir && !arrived && firstFree > 0)
        addCaller(firstFree, from);
}

void Pileup::callCq(std::int64_t now)
{
    if (m_over)
        return;
    const std::int64_t start = learnerStart(now);
    if (!m_firstCq)
        m_firstCq = start;
    const std::int64_t end = transmit(PileupTransmission::kLearner, start,
                                      withOwnCall(QStringLiteral("CQ TEST"), m_settings.ownCall));
    m_learnerFree = end;
    // A QSO left unfinished: its station calls again with the rest.
    if (m_qsoCaller >= 0) {
        Station &station = m_stations.at(static_cast<std::size_t>(m_qsoCaller));
        station.phase = Phase::Calling;
        station.callsLeft = std::max(station.callsLeft, 1);
    }
    m_qsoCall.reset();
    m_qsoCaller = -1;
    resume(end, false);
    fill(end, true);
}

CallsignMatch::Kind Pileup::answer(std::int64_t now, const QString &call)
{
    if (m_over)
        return CallsignMatch::Kind::Nobody;
    const std::int64_t start = learnerStart(now);
    QString typed = call.trimmed().toUpper();
    if (typed.isEmpty())
        typed = QStringLiteral("?");
    const bool wildcard = typed.contains(u'?');

    const QList<int> onAir = callersOnAir(start);
    QStringList calls;
    for (const int i : onAir)
        calls << m_callers.at(static_cast<std::size_t>(i)).call;
    const CallsignMatch match = matchCallsign(typed, calls);

    const QString serial = QString::number(m_log.size() + 1).rightJustified(kSerialDigits, u'0');
    const std::int64_t end = transmit(PileupTransmission::kLearner, start,
                                      wildcard ? typed : typed + QStringLiteral(" 5NN ") + serial);
    m_learnerFree = end;

    // Whoever was answered before is one of the pileup again, unless answered anew.
    if (m_qsoCaller >= 0) {
        Station &before = m_stations.at(static_cast<std::size_t>(m_qsoCaller));
        before.phase = Phase::Holding;
        before.callsLeft = std::max(before.callsLeft, 1);
    }
    m_qsoCaller = -1;
    if (wildcard)
        m_qsoCall.reset();
    else
        m_qsoCall = typed;

    const auto stationOf = [&](int matched) -> Station & {
        return m_stations.at(static_cast<std::size_t>(onAir.at(matched)));
    };
    switch (match.kind) {
    case CallsignMatch::Kind::Exact:
    case CallsignMatch::Kind::Near: {
        const int who = onAir.at(match.callers.constFirst());
        for (const int i : onAir) {
            Station &other = m_stations.at(static_cast<std::size_t>(i));
            other.phase = Phase::Holding;
            other.nextCall.reset();
        }
        Station &station = m_stations.at(static_cast<std::size_t>(who));
        station.phase = Phase::Answering;
        const PileupCaller &caller = m_callers.at(static_cast<std::size_t>(who));
        // A station that hears its call almost right sends it again before its exchange.
        QString reply = QStringLiteral("5NN ") + caller.exchange;
        if (match.kind == CallsignMatch::Kind::Near)
            reply = caller.call + u' ' + reply;
        transmit(who, std::max(end, station.busyUntil) + m_draw.reaction(), reply);
        m_qsoCaller = who;
        break;
    }
    case CallsignMatch::Kind::Partial:
        // The callers it fits call again at once; the rest let them, and call after.
        resume(end, true);
        for (const int matched : match.callers) {
            Station &station = stationOf(matched);
            station.phase = Phase::Calling;
            station.callsLeft = std::max(station.callsLeft, 1);
            station.nextCall = std::max(end, station.busyUntil) + m_draw.reaction();
        }
        break;
    case CallsignMatch::Kind::Unclear: {
        resume(end, true);
        const int who = onAir.at(match.callers.constFirst());
        Station &station = m_stations.at(static_cast<std::size_t>(who));
        const std::int64_t asked = transmit(
            who, std::max(end, station.busyUntil) + m_draw.reaction(), QStringLiteral("?"));
        if (station.callsLeft > 0)
            station.nextCall = asked + m_draw.pause();
        break;
    }
    case CallsignMatch::Kind::Nobody:
        break;
    }
    return match.kind;
}

bool Pileup::sendExchange(std::int64_t now, const QString &exchange)
{
    if (m_over || !m_qsoCall)
        return false;
    const std::int64_t start = learnerStart(now);
    m_log << PileupLogEntry{*m_qsoCall, exchange.trimmed(), m_qsoCaller, start};
    const std::int64_t end = transmit(PileupTransmission::kLearner, start,
                                      withOwnCall(QStringLiteral("TU"), m_settings.ownCall));
    m_learnerFree = end;
    if (m_qsoCaller >= 0)
        m_stations.at(static_cast<std::size_t>(m_qsoCaller)).phase = Phase::Worked;
    m_qsoCall.reset();
    m_qsoCaller = -1;
    resume(end, false);
    fill(end, false);
    return true;
}

PileupResult Pileup::end(std::int64_t now)
{
    if (m_over)
        return result(m_endedAt);
    const std::int64_t cut = std::max(now, m_taken);
    // What has not begun is never sent; what has, ends as it would.
    const auto notBegun = [cut](const PileupTransmission &sending) { return sending.start >= cut; };
    std::erase_if(m_pending, notBegun);
    std::erase_if(m_sent, notBegun);
    m_lastEnd = 0;
    for (const PileupTransmission &sending : m_sent)
        m_lastEnd = std::max(m_lastEnd, sending.end);
    for (Station &station : m_stations)
        station.nextCall.reset();
    m_over = true;
    m_endedAt = now;
    return result(now);
}

PileupResult Pileup::result(std::int64_t now) const
{
    PileupResult result;
    for (const PileupLogEntry &entry : m_log) {
        const PileupCaller *answered =
            entry.caller >= 0 ? &m_callers.at(static_cast<std::size_t>(entry.caller)) : nullptr;
        const PileupVerdict verdict = checkEntry(entry, answered);
        result.verdicts << verdict;
        switch (verdict) {
        case PileupVerdict::Right:
            ++result.right;
            break;
        case PileupVerdict::WrongCall:
            ++result.wrongCall;
            break;
        case PileupVerdict::WrongExchange:
            ++result.wrongExchange;
            break;
        }
    }
    if (m_firstCq && now > *m_firstCq)
        result.seconds = static_cast<double>(now - *m_firstCq) / m_settings.sampleRate;
    return result;
}

std::vector<PileupTransmission> Pileup::take(std::int64_t until)
{
    if (!m_over)
        advance(until);
    const auto due =
        std::find_if(m_pending.begin(), m_pending.end(),
                     [until](const PileupTransmission &t) { return t.start >= until; });
    std::vector<PileupTransmission> taken(std::make_move_iterator(m_pending.begin()),
                                          std::make_move_iterator(due));
    m_pending.erase(m_pending.begin(), due);
    m_taken = std::max(m_taken, until);
    return taken;
}

std::optional<std::int64_t> Pileup::nextStart() const
{
    std::optional<std::int64_t> next;
    if (!m_pending.empty())
        next = m_pending.front().start;
    if (m_over)
        return next;
    for (const Station &station : m_stations) {
        if (station.phase == Phase::Calling && station.nextCall)
            next = next ? std::min(*next, *station.nextCall) : *station.nextCall;
    }
    return next;
}

} // namespace keyloft::practice
