// The pileup on a sample time line, as the learner works it: who calls when, who takes
// a callsign sent, the log's check, and its sound, which is each station's own.
#include "keying/tonerenderer.h"
#include "practice/pileup/callsignmatch.h"
#include "practice/pileup/pileup.h"
#include "practice/pileup/pileuplog.h"
#include "practice/pileup/pileupsound.h"

#include <QTest>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

using keyloft::keying::KeyedSegment;
using keyloft::keying::ToneRenderer;
using keyloft::practice::CallsignMatch;
using keyloft::practice::matchCallsign;
using keyloft::practice::Pileup;
using keyloft::practice::PileupCaller;
using keyloft::practice::PileupDraw;
using keyloft::practice::PileupResult;
using keyloft::practice::PileupSettings;
using keyloft::practice::PileupSound;
using keyloft::practice::PileupTransmission;
using keyloft::practice::PileupVerdict;
using keyloft::practice::sameExchange;

Q_DECLARE_METATYPE(CallsignMatch::Kind)
Q_DECLARE_METATYPE(PileupVerdict)

namespace {

constexpr int kRate = 48000;
constexpr std::int64_t kForever = std::numeric_limits<std::int64_t>::max();

std::int64_t at(double seconds)
{
    return std::llround(seconds * kRate);
}

PileupSettings fullPileup(int callers, std::uint32_t seed)
{
    PileupSettings settings;
    settings.callers = callers;
    settings.activityPercent = PileupSettings::kMaxActivity;
    settings.seed = seed;
    settings.sampleRate = kRate;
    return settings;
}

std::vector<PileupTransmission> sentBy(const Pileup &pileup, int caller)
{
    std::vector<PileupTransmission> sent;
    for (const PileupTransmission &t : pileup.sent()) {
        if (t.caller == caller)
            sent.push_back(t);
    }
    std::sort(sent.begin(), sent.end(),
              [](const auto &a, const auto &b) { return a.start < b.start; });
    return sent;
}

// The first transmission of a caller that begins at or after `from`.
const PileupTransmission *firstCallerSending(const Pileup &pileup, std::int64_t from)
{
    const PileupTransmission *first = nullptr;
    for (const PileupTransmission &t : pileup.sent()) {
        if (t.caller >= 0 && t.start >= from && (!first || t.start < first->start))
            first = &t;
    }
    return first;
}

PileupTransmission lastOfLearner(const Pileup &pileup)
{
    return sentBy(pileup, PileupTransmission::kLearner).back();
}

QStringList describeSent(const std::vector<PileupTransmission> &sent)
{
    QStringList lines;
    for (const PileupTransmission &t : sent) {
        lines << QStringLiteral("%1 %2 %3-%4 %5 Hz %6 %7 segments")
                     .arg(t.caller)
                     .arg(t.station)
                     .arg(t.start)
                     .arg(t.end)
                     .arg(t.pitchHz)
                     .arg(t.text)
                     .arg(t.segments.size());
    }
    return lines;
}

// A learner who calls CQ, works the first caller, and lets the rest call on.
void workFirstCaller(Pileup &pileup)
{
    pileup.callCq(0);
    pileup.take(at(5));
    const PileupCaller first = pileup.callers().front();
    pileup.answer(at(5), first.call);
    pileup.take(at(9));
    pileup.sendExchange(at(9), QStringLiteral("5NN ") + first.exchange);
    pileup.take(kForever);
}

// Renders a pileup as the window will: a piece at a time, each taking what begins in
// it, the learner acting between pieces.
std::vector<std::int16_t> renderLive(Pileup &pileup, PileupSound &sound, std::int64_t length)
{
    constexpr std::size_t kPiece = 1920; // 40 ms, a sound server's request
    std::vector<std::int16_t> out(static_cast<std::size_t>(length));
    bool answered = false;
    bool logged = false;
    pileup.callCq(0);
    for (std::size_t done = 0; done < out.size(); done += kPiece) {
        const std::int64_t now = sound.position();
        if (!answered && now >= at(4) && !pileup.callersOnAir(now).isEmpty()) {
            pileup.answer(now, pileup.callers().at(pileup.callersOnAir(now).constLast()).call);
            answered = true;
        }
        if (!logged && now >= at(8)) {
            pileup.sendExchange(now, QStringLiteral("599 1"));
            logged = true;
        }
        sound.render(pileup, out.data() + done, std::min(kPiece, out.size() - done));
    }
    return out;
}

// One station of the pileup alone, through a plain ToneRenderer: each transmission of
// it placed at its start and its own gain.
std::vector<double> stationAlone(const Pileup &pileup, int station, std::int64_t length)
{
    ToneRenderer renderer(kRate);
    std::vector<std::pair<std::int64_t, double>> gains;
    std::vector<PileupTransmission> mine;
    for (const PileupTransmission &t : pileup.sent()) {
        if (t.station == station && t.start < length)
            mine.push_back(t);
    }
    std::sort(mine.begin(), mine.end(),
              [](const auto &a, const auto &b) { return a.start < b.start; });
    for (const PileupTransmission &t : mine) {
        renderer.appendSilenceSamples(t.start - renderer.queuedEnd());
        gains.emplace_back(t.start, t.gain);
        for (const KeyedSegment &segment : t.segments) {
            if (segment.tone)
                renderer.appendToneSamples(t.pitchHz, segment.length);
            else
                renderer.appendSilenceSamples(segment.length);
        }
    }
    std::vector<float> samples(static_cast<std::size_t>(length));
    renderer.render(samples.data(), samples.size());
    std::vector<double> out(samples.size());
    std::size_t next = 0;
    double gain = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        while (next < gains.size() && gains[next].first <= static_cast<std::int64_t>(i))
            gain = gains[next++].second;
        out[i] = gain * samples[i];
    }
    return out;
}

} // namespace

class PileupTest : public QObject
{
    Q_OBJECT

private slots:
    void callsigns_takenAsOnTheAir_data()
    {
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<CallsignMatch::Kind>("kind");
        QTest::addColumn<QList<int>>("callers");
        using K = CallsignMatch::Kind;
        const QStringList calls{"K1ABC", "DL/K1ABC/P", "JA1XYZ", "K1ABD"};
        QTest::newRow("exact") << "JA1XYZ" << calls << K::Exact << QList<int>{2};
        QTest::newRow("exact, any case, blanks around")
            << " dl/k1abc/p " << calls << K::Exact << QList<int>{1};
        QTest::newRow("one letter off") << "JA1XYW" << calls << K::Near << QList<int>{2};
        QTest::newRow("a letter left out") << "JA1XZ" << calls << K::Near << QList<int>{2};
        // A long callsign may be off by two: its mark left out.
        QTest::newRow("long call, two off")
            << "DL/K1ABC" << QStringList{"DL/K1ABC/P", "JA1XYZ"} << K::Near << QList<int>{0};
        QTest::newRow("short call, two off") << "JA1X" << calls << K::Partial << QList<int>{2};
        // Two at the same distance: neither takes it; those it is a part of call again.
        QTest::newRow("two as near") << "K1AB" << calls << K::Partial << QList<int>{0, 1, 3};
        QTest::newRow("a part with ?") << "K1?" << calls << K::Partial << QList<int>{0, 1, 3};
        QTest::newRow("the end with ?") << "?XYZ" << calls << K::Partial << QList<int>{2};
        QTest::newRow("pieces in order") << "DL?P" << calls << K::Partial << QList<int>{1};
        // A "?" is never taken as a near callsign, however near.
        QTest::newRow("one off with ?") << "K1AB?" << calls << K::Partial << QList<int>{0, 1, 3};
        QTest::newRow("? alone") << "?" << calls << K::Partial << QList<int>{0, 1, 2, 3};
        QTest::newRow("near nobody") << "JA9ZZZ" << calls << K::Unclear << QList<int>{2};
        QTest::newRow("nobody calling") << "K1ABC" << QStringList() << K::Nobody << QList<int>();
    }

    void callsigns_takenAsOnTheAir()
    {
        QFETCH(QString, sent);
        QFETCH(QStringList, calls);
        QFETCH(CallsignMatch::Kind, kind);
        QFETCH(QList<int>, callers);
        const CallsignMatch match = matchCallsign(sent, calls);
        QCOMPARE(match.kind, kind);
        QCOMPARE(match.callers, callers);
    }

    void exchanges_sameWhenTheySayTheSame_data()
    {
        QTest::addColumn<QString>("logged");
        QTest::addColumn<QString>("sent");
        QTest::addColumn<bool>("same");
        QTest::newRow("as sent") << "5NN 042"
                                 << "042" << true;
        QTest::newRow("without the report") << "042"
                                            << "042" << true;
        QTest::newRow("without leading zeros") << "42"
                                               << "042" << true;
        QTest::newRow("599 for 5NN") << "599 42"
                                     << "042" << true;
        QTest::newRow("small letters, wide blanks") << " 5nn   ma "
                                                    << "MA" << true;
        QTest::newRow("another number") << "5NN 043"
                                        << "042" << false;
        QTest::newRow("another state") << "MI"
                                       << "MA" << false;
        QTest::newRow("nothing") << ""
                                 << "14" << false;
        QTest::newRow("more than sent") << "14 14"
                                        << "14" << false;
    }

    void exchanges_sameWhenTheySayTheSame()
    {
        QFETCH(QString, logged);
        QFETCH(QString, sent);
        QFETCH(bool, same);
        QCOMPARE(sameExchange(logged, sent), same);
    }

    void sameSeed_samePileup_data()
    {
        QTest::addColumn<std::uint32_t>("seed");
        QTest::newRow("1") << 1u;
        QTest::newRow("2024") << 2024u;
        QTest::newRow("4000000000") << 4000000000u;
    }

    void sameSeed_samePileup()
    {
        QFETCH(std::uint32_t, seed);
        Pileup first(fullPileup(6, seed));
        Pileup again(fullPileup(6, seed));
        Pileup other(fullPileup(6, seed + 1));
        for (Pileup *pileup : {&first, &again, &other})
            workFirstCaller(*pileup);
        QCOMPARE(describeSent(again.sent()), describeSent(first.sent()));
        for (std::size_t i = 0; i < first.sent().size(); ++i)
            QVERIFY(again.sent()[i].segments == first.sent()[i].segments);
        QVERIFY(describeSent(other.sent()) != describeSent(first.sent()));
    }

    void callers_keepToTheSettings_data()
    {
        QTest::addColumn<int>("callers");
        QTest::addColumn<int>("minWpm");
        QTest::addColumn<int>("maxWpm");
        QTest::addColumn<int>("pitchHz");
        QTest::addColumn<int>("spreadHz");
        QTest::newRow("one caller") << 1 << 18 << 30 << 750 << 400;
        QTest::newRow("eight callers") << 8 << 18 << 30 << 750 << 400;
        QTest::newRow("one speed") << 8 << 25 << 25 << 600 << 200;
        QTest::newRow("slow and wide") << 8 << 5 << 12 << 1000 << 1000;
        // Nobody is put below the lowest pitch, whatever the spread.
        QTest::newRow("low tone") << 8 << 20 << 40 << 150 << 1000;
    }

    void callers_keepToTheSettings()
    {
        QFETCH(int, callers);
        QFETCH(int, minWpm);
        QFETCH(int, maxWpm);
        QFETCH(int, pitchHz);
        QFETCH(int, spreadHz);
        PileupSettings settings = fullPileup(callers, 99);
        settings.minWpm = minWpm;
        settings.maxWpm = maxWpm;
        settings.pitchHz = pitchHz;
        settings.maxOffsetHz = spreadHz;
        Pileup pileup(settings);
        pileup.callCq(0);
        pileup.take(kForever);

        QCOMPARE(static_cast<int>(pileup.callers().size()), callers);
        QStringList calls;
        for (const PileupCaller &caller : pileup.callers()) {
            QVERIFY2(!calls.contains(caller.call), qPrintable(caller.call));
            calls << caller.call;
            QVERIFY(caller.wpm >= minWpm && caller.wpm <= maxWpm);
            QVERIFY(std::abs(caller.offsetHz) <= spreadHz);
            QVERIFY(caller.pitchHz(pitchHz) >= PileupDraw::kLowestPitchHz);
            QVERIFY(caller.levelDb >= PileupDraw::kLowestLevelDb && caller.levelDb <= 0);
        }
        QList<int> places;
        for (int i = 0; i < callers; ++i) {
            const auto sent = sentBy(pileup, i);
            QVERIFY(!sent.empty());
            const PileupCaller &caller = pileup.callers().at(static_cast<std::size_t>(i));
            for (const PileupTransmission &t : sent) {
                QCOMPARE(t.station, sent.front().station);
                QCOMPARE(t.pitchHz, caller.pitchHz(pitchHz));
                QCOMPARE(t.gain, caller.gain());
            }
            places << sent.front().station;
        }
        std::sort(places.begin(), places.end());
        QVERIFY(std::adjacent_find(places.begin(), places.end()) == places.end());
        QVERIFY(places.front() >= 1 && places.back() <= callers);
    }

    // Nobody answered: each caller calls as often as its patience lets it, waiting a
    // pause for an answer each time, and then leaves.
    void unanswered_eachCallerCallsItsPatienceAndLeaves()
    {
        Pileup pileup(fullPileup(8, 31));
        pileup.callCq(0);
        pileup.take(kForever);
        const PileupTransmission cq = sentBy(pileup, PileupTransmission::kLearner).front();
        QCOMPARE(cq.text, QStringLiteral("CQ TEST"));
        QCOMPARE(cq.start, 0);
        for (int i = 0; i < 8; ++i) {
            const PileupCaller &caller = pileup.callers().at(static_cast<std::size_t>(i));
            const auto calls = sentBy(pileup, i);
            QCOMPARE(static_cast<int>(calls.size()), caller.patience);
            QVERIFY(calls.front().start >= cq.end + at(0.15));
            QVERIFY(calls.front().start <= cq.end + at(1.5));
            for (std::size_t k = 0; k < calls.size(); ++k) {
                QCOMPARE(calls[k].text, caller.callText());
                QCOMPARE(calls[k].end - calls[k].start,
                         keyloft::keying::lengthOf(calls[k].segments));
                if (k > 0) {
                    const std::int64_t pause = calls[k].start - calls[k - 1].end;
                    QVERIFY2(pause >= at(0.9) && pause <= at(2.5),
                             qPrintable(QString::number(pause)));
                }
            }
            QVERIFY(pileup.callersOnAir(calls.back().end).contains(i));
        }
        QVERIFY(!pileup.nextStart());
        QVERIFY(pileup.callersOnAir(pileup.lastEnd() + at(2.5) + 1).isEmpty());
    }

    void answer_callersTakeItAsOnTheAir_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<CallsignMatch::Kind>("kind");
        using K = CallsignMatch::Kind;
        QTest::newRow("the callsign") << "exact" << K::Exact;
        QTest::newRow("one letter off") << "near" << K::Near;
        QTest::newRow("a part and ?") << "part" << K::Partial;
        QTest::newRow("nothing typed") << "blank" << K::Partial;
        QTest::newRow("nobody's callsign") << "far" << K::Unclear;
    }

    void answer_callersTakeItAsOnTheAir()
    {
        QFETCH(QString, how);
        QFETCH(CallsignMatch::Kind, kind);
        Pileup pileup(fullPileup(4, 12));
        pileup.callCq(0);
        pileup.take(at(4));
        const QList<int> onAir = pileup.callersOnAir(at(4));
        QCOMPARE(onAir.size(), 4);
        const PileupCaller target = pileup.callers().front();
        QString typed = target.call;
        if (how == u"near")
            typed.back() = typed.back() == u'Q' ? u'X' : u'Q';
        else if (how == u"part")
            typed = target.call.left(2) + u'?';
        else if (how == u"blank")
            typed.clear();
        else if (how == u"far")
            typed = QStringLiteral("VK9QQQQQ");
        QCOMPARE(pileup.answer(at(4), typed), kind);

        const PileupTransmission reply = lastOfLearner(pileup);
        QCOMPARE(reply.start, at(4));
        if (how == u"blank" || how == u"part")
            QCOMPARE(reply.text, typed.isEmpty() ? QStringLiteral("?") : typed);
        else
            QCOMPARE(reply.text, typed + QStringLiteral(" 5NN 001"));
        pileup.take(at(20));
        const PileupTransmission *first = firstCallerSending(pileup, reply.start);
        QVERIFY(first);
        // It answers once the learner is done and so is its own call under way.
        std::int64_t ready = reply.end;
        for (const PileupTransmission &before : sentBy(pileup, first->caller)) {
            if (before.start < reply.start)
                ready = std::max(ready, before.end);
        }
        QVERIFY(first->start >= ready + at(0.15));
        QVERIFY(first->start <= ready + at(0.6));
        switch (kind) {
        case CallsignMatch::Kind::Exact:
        case CallsignMatch::Kind::Near: {
            QCOMPARE(first->caller, 0);
            const QString expected = QStringLiteral("5NN ") + target.exchange;
            QCOMPARE(first->text,
                     kind == CallsignMatch::Kind::Near ? target.call + u' ' + expected : expected);
            // The others wait while the station answered sends its exchange and after.
            for (const PileupTransmission &t : pileup.sent())
                QVERIFY(t.caller <= 0 || t.start < reply.start);
            break;
        }
        case CallsignMatch::Kind::Partial: {
            // Those it fits call again first: for a blank, anyone.
            const PileupCaller &who = pileup.callers().at(static_cast<std::size_t>(first->caller));
            QCOMPARE(first->text, who.callText());
            if (how == u"part")
                QVERIFY(who.call.startsWith(typed.left(2)));
            break;
        }
        case CallsignMatch::Kind::Unclear:
            QCOMPARE(first->text, QStringLiteral("?"));
            break;
        case CallsignMatch::Kind::Nobody:
            break;
        }
        // Nobody begins a call while the learner sends.
        for (const PileupTransmission &t : pileup.sent()) {
            if (t.caller >= 0)
                QVERIFY(t.start < reply.start || t.start >= reply.end);
        }
    }

    void qso_loggedAndChecked_data()
    {
        QTest::addColumn<bool>("callRight");
        QTest::addColumn<QString>("exchange"); // {} stands for what the station sent
        QTest::addColumn<PileupVerdict>("verdict");
        QTest::addColumn<int>("score");
        QTest::newRow("right") << true << QString() << PileupVerdict::Right << 1;
        QTest::newRow("right, the number alone") << true << "number" << PileupVerdict::Right << 1;
        QTest::newRow("wrong exchange") << true << "5NN 999" << PileupVerdict::WrongExchange << 0;
        // The station nearest answers, but the log holds the callsign the learner sent.
        QTest::newRow("a letter off") << false << QString() << PileupVerdict::WrongCall << -1;
    }

    void qso_loggedAndChecked()
    {
        QFETCH(bool, callRight);
        QFETCH(QString, exchange);
        QFETCH(PileupVerdict, verdict);
        QFETCH(int, score);
        Pileup pileup(fullPileup(3, 77));
        pileup.callCq(at(1));
        QVERIFY(!pileup.sendExchange(at(2), QStringLiteral("5NN 001")));
        pileup.take(at(6));
        const PileupCaller target = pileup.callers().at(1);
        QString call = target.call;
        if (!callRight)
            call.back() = call.back() == u'Q' ? u'X' : u'Q';
        pileup.answer(at(6), call);
        pileup.take(at(20));
        const PileupTransmission answered = sentBy(pileup, 1).back();
        QVERIFY(answered.text.endsWith(QStringLiteral("5NN ") + target.exchange));
        if (exchange.isEmpty())
            exchange = QStringLiteral("5NN ") + target.exchange;
        else if (exchange == u"number")
            exchange = QString::number(target.exchange.toInt());
        QVERIFY(pileup.sendExchange(answered.end, exchange));
        const PileupTransmission tu = lastOfLearner(pileup);
        QCOMPARE(tu.text, QStringLiteral("TU"));
        QCOMPARE(tu.start, std::max(at(20), answered.end));
        pileup.take(at(60));
        const PileupResult result = pileup.end(at(37));

        QCOMPARE(pileup.log().size(), 1);
        QCOMPARE(pileup.log().front().call, call);
        QCOMPARE(pileup.log().front().caller, 1);
        QCOMPARE(result.verdicts, QList<PileupVerdict>{verdict});
        QCOMPARE(result.score(), score);
        QCOMPARE(result.seconds, 36.0);
        QCOMPARE(result.ratePerHour(), 100.0);
        // The station worked is gone; the rest call again once the TU has ended.
        QVERIFY(!pileup.callersOnAir(tu.end).contains(1));
        for (const PileupTransmission &t : pileup.sent())
            QVERIFY(t.caller != 1 || t.start < tu.start);
        const PileupTransmission *next = firstCallerSending(pileup, tu.start);
        QVERIFY(next);
        QVERIFY(next->start >= tu.end);
    }

    // The learner's sending is placed after what the sound has taken: nothing is put
    // behind what has been rendered.
    void learner_neverBeginsBeforeWhatWasTaken()
    {
        PileupSettings settings = fullPileup(2, 5);
        settings.ownCall = QStringLiteral("k1lt");
        Pileup pileup(settings);
        pileup.take(at(5));
        pileup.callCq(at(1));
        const PileupTransmission cq = lastOfLearner(pileup);
        QCOMPARE(cq.start, at(5));
        QCOMPARE(cq.text, QStringLiteral("CQ TEST K1LT"));
        pileup.callCq(at(5.5));
        QCOMPARE(lastOfLearner(pileup).start, cq.end);
    }

    void end_nothingBeginsAfterIt()
    {
        Pileup pileup(fullPileup(8, 3));
        pileup.callCq(0);
        pileup.take(at(4));
        const PileupResult result = pileup.end(at(3));
        QVERIFY(pileup.isOver());
        QCOMPARE(result.qsos(), 0);
        pileup.callCq(at(5));
        pileup.answer(at(5), pileup.callers().front().call);
        pileup.take(kForever);
        QVERIFY(!pileup.sent().empty());
        for (const PileupTransmission &t : pileup.sent())
            QVERIFY(t.start < at(4));
        QVERIFY(!pileup.nextStart());
    }

    // Every station exact to the sample on the shared time line: the pileup rendered
    // as it goes, the learner acting between pieces, is the sum of each station
    // rendered alone.
    void mix_isTheSumOfEachStationAlone_data()
    {
        QTest::addColumn<std::uint32_t>("seed");
        QTest::addColumn<int>("callers");
        QTest::newRow("8 callers, seed 1") << 1u << 8;
        QTest::newRow("8 callers, seed 90210") << 90210u << 8;
        QTest::newRow("3 callers, seed 17") << 17u << 3;
    }

    void mix_isTheSumOfEachStationAlone()
    {
        QFETCH(std::uint32_t, seed);
        QFETCH(int, callers);
        const PileupSettings settings = fullPileup(callers, seed);
        Pileup pileup(settings);
        PileupSound sound(settings);
        const std::int64_t length = at(16);
        const std::vector<std::int16_t> mix = renderLive(pileup, sound, length);
        QCOMPARE(pileup.log().size(), 1);

        std::vector<double> sum(mix.size(), 0.0);
        for (int station = 0; station <= callers; ++station) {
            const std::vector<double> one = stationAlone(pileup, station, length);
            for (std::size_t i = 0; i < sum.size(); ++i)
                sum[i] += one[i];
        }
        const double scale = sound.mix().mixScale();
        QCOMPARE(scale, 0.98 / (0.5 * Pileup::kSidetoneGain + 0.5 * callers));
        long worst = 0;
        for (std::size_t i = 0; i < sum.size(); ++i) {
            const long expected = std::lround(std::clamp(sum[i] * scale, -1.0, 1.0) * 32767);
            worst = std::max(worst, std::labs(expected - mix[i]));
        }
        QVERIFY2(worst <= 1, qPrintable(QString::number(worst)));
        QVERIFY(*std::max_element(mix.begin(), mix.end()) > 1000);
    }
};

QTEST_MAIN(PileupTest)
#include "pileup_test.moc"
