// A pileup played live through the stream: how long the sound server's thread spends
// in each read (under the stream's lock), and how long each of the learner's actions
// holds the pileup's lock, which a read that comes meanwhile waits for.
//
// A pileup of 8 callers at full activity through noise, fading and a second station,
// read in pieces of 1024 samples (21 ms at 48 kHz, as a server asks) for S seconds,
// the learner calling CQ, answering the first caller on the air and logging it, and
// calling CQ again whenever nobody calls; beside it the same stream with no pileup set,
// keying a tone and a gap in turn. No server: read() is called directly, at full speed.
//
// Usage: livepileup_bench [--seconds S] [--pileups N]   (default 120 and 5)
#include "benchoptions.h"
#include "keying/bandconditions.h"
#include "keying/tonestream.h"
#include "practice/pileup/livepileup.h"
#include "practice/pileup/pileup.h"

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

using namespace keyloft;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kRate = 48000;
constexpr std::size_t kPiece = 1024;

double micros(Clock::duration d)
{
    return std::chrono::duration<double, std::micro>(d).count();
}

struct Spread
{
    std::vector<double> us;
    void add(Clock::duration d) { us.push_back(micros(d)); }
    void print(const char *what)
    {
        std::sort(us.begin(), us.end());
        if (us.empty())
            return;
        const auto at = [this](double q) { return us[std::size_t(q * double(us.size() - 1))]; };
        std::printf("%-34s %8zu  median %8.1f us  99%% %8.1f us  worst %8.1f us\n", what, us.size(),
                    at(0.5), at(0.99), us.back());
    }
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const int seconds = intOption(args, QStringLiteral("--seconds"), 120);
    const int pileups = intOption(args, QStringLiteral("--pileups"), 5);
    keying::BandConditions band;
    band.noise = keying::BandConditions::Noise{6};
    band.fading = keying::BandConditions::Fading{};
    band.interference = keying::BandConditions::Interference{};

    Spread reads;
    Spread actions;
    Spread keyed;
    std::vector<std::int16_t> piece(kPiece);
    const std::int64_t length = std::int64_t{seconds} * kRate;
    for (int n = 0; n < pileups; ++n) {
        practice::PileupSettings settings;
        settings.callers = 8;
        settings.activityPercent = practice::PileupSettings::kMaxActivity;
        settings.seed = 1000 + n;
        settings.ownCall = QStringLiteral("K1LT");
        keying::ToneStream stream(kRate);
        stream.setConditions(band);
        auto live = std::make_shared<practice::LivePileup>(settings, band);
        const std::int64_t origin = stream.setSource(live);
        const auto timed = [&](auto action) {
            const Clock::time_point from = Clock::now();
            action(stream.position() - origin);
            actions.add(Clock::now() - from);
        };
        timed([&](std::int64_t now) { live->callCq(now); });
        bool answered = false;
        std::int64_t next = 0;
        while (stream.position() - origin < length) {
            const std::int64_t now = stream.position() - origin;
            if (now >= next) {
                const auto [onAir, free] = live->inspect([now](const practice::Pileup &p) {
                    const QList<int> calling = p.callersOnAir(now);
                    return std::pair{calling.isEmpty() ? QString()
                                                       : p.callers()[calling.front()].call,
                                     p.learnerFreeAt()};
                });
                if (now >= free) {
                    if (answered) {
                        timed(
                            [&](std::int64_t at) { live->sendExchange(at, QStringLiteral("1")); });
                        answered = false;
                    } else if (onAir.isEmpty()) {
                        timed([&](std::int64_t at) { live->callCq(at); });
                    } else {
                        const QString call = onAir;
                        timed([&](std::int64_t at) { live->answer(at, call); });
                        answered = true;
                    }
                }
                next = now + kRate; // the learner takes a second to react
            }
            const Clock::time_point from = Clock::now();
            stream.read(piece.data(), piece.size());
            reads.add(Clock::now() - from);
        }

        // The same stream keying alone, for comparison.
        keying::ToneStream plain(kRate);
        plain.setConditions(band);
        for (std::int64_t done = 0; done < length; done += kPiece) {
            if (plain.queuedEnd() < plain.position() + std::int64_t{kPiece}) {
                plain.appendTone(600, 60);
                plain.appendSilence(60);
            }
            const Clock::time_point from = Clock::now();
            plain.read(piece.data(), piece.size());
            keyed.add(Clock::now() - from);
        }
    }
    std::printf("%d pileups of 8 callers, %d s each, band on, reads of %zu samples (%.1f ms)\n",
                pileups, seconds, kPiece, 1000.0 * double(kPiece) / kRate);
    reads.print("read, a pileup set");
    keyed.print("read, keyed sound alone");
    actions.print("learner's action (pileup's lock)");
    return 0;
}
