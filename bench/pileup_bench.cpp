// The pileup's mix and its cost, beside cw's for one station.
//
// Mix: N seeded pileups of 8 callers, each rendered as the window will render it (a
// sound server's piece at a time, the learner calling CQ, answering a caller and
// logging it between pieces), against the sum of its stations each rendered alone on
// the same time line, taken in double and rounded once. A pileup is exact when no
// sample of the mix is more than one step of rounding from that sum.
//
// Cost: a pileup of 8 callers through noise at +6 dB, fading and a second station,
// played through the sound server for S seconds (the learner calling CQ again whenever
// the callers have gone), the same without the band, and libcw's cw sending "PARIS CQ TEST 73" for
// as long at 20 wpm, one after the other into the same null sink of a private PulseAudio server:
// each process's user + system time over the time it ran.
//
// Usage: pileup_bench [--pileups N] [--seconds S] [--no-cpu]   (default 20 and 30)
// Without a private server it runs itself again under scripts/with-pulse.sh; --no-cpu
// prints the mix alone, without a server or cw.
#include "benchoptions.h"
#include "keying/bandconditions.h"
#include "practice/pileup/pileup.h"
#include "practice/pileup/pileupsound.h"

#include <QCoreApplication>
#include <QStringList>
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <limits>
#include <optional>
#include <pulse/error.h>
#include <pulse/simple.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace keyloft;
using practice::Pileup;
using practice::PileupSettings;
using practice::PileupSound;
using practice::PileupTransmission;
using Clock = std::chrono::steady_clock;

extern char **environ;

namespace {

constexpr int kRate = 48000;
constexpr int kCallers = 8;
constexpr std::size_t kPiece = 1920; // 40 ms: what the sound server asks for at a time
constexpr int kCwWpm = 20;
constexpr int kPitch = 750;

PileupSettings benchSettings(std::uint32_t seed)
{
    PileupSettings settings;
    settings.callers = kCallers;
    settings.activityPercent = PileupSettings::kMaxActivity;
    settings.seed = seed;
    settings.sampleRate = kRate;
    settings.pitchHz = kPitch;
    return settings;
}

// A learner at work: CQ, then the last caller heard answered after 4 s and logged
// after 8 s, and CQ again whenever nobody calls.
class Learner
{
public:
    void act(Pileup &pileup, std::int64_t now)
    {
        if (pileup.callersOnAir(now).isEmpty() && !pileup.nextStart() && now >= m_quietFrom) {
            pileup.callCq(now);
            m_quietFrom = pileup.lastEnd();
            m_answerAt = now + std::int64_t{4} * kRate;
            m_logAt = now + std::int64_t{8} * kRate;
        }
        if (now >= m_answerAt && !pileup.callersOnAir(now).isEmpty()) {
            const int caller = pileup.callersOnAir(now).constLast();
            pileup.answer(now, pileup.callers().at(static_cast<std::size_t>(caller)).call);
            m_answerAt = std::numeric_limits<std::int64_t>::max();
        }
        if (now >= m_logAt) {
            pileup.sendExchange(now, QStringLiteral("5NN 001"));
            m_logAt = std::numeric_limits<std::int64_t>::max();
        }
    }

private:
    std::int64_t m_quietFrom = 0;
    std::int64_t m_answerAt = std::numeric_limits<std::int64_t>::max();
    std::int64_t m_logAt = std::numeric_limits<std::int64_t>::max();
};

// The largest difference, in steps of 16 bits, between the pileup as it goes and the
// sum of its stations alone.
long mixError(std::uint32_t seed, std::int64_t length)
{
    const PileupSettings settings = benchSettings(seed);
    Pileup pileup(settings);
    PileupSound sound(settings);
    Learner learner;
    std::vector<std::int16_t> mix(static_cast<std::size_t>(length));
    for (std::size_t done = 0; done < mix.size(); done += kPiece) {
        learner.act(pileup, sound.position());
        sound.render(pileup, mix.data() + done, std::min(kPiece, mix.size() - done));
    }
    std::vector<double> sum(mix.size(), 0.0);
    std::vector<float> one(mix.size());
    for (int station = 0; station <= kCallers; ++station) {
        PileupSound alone(settings);
        for (const PileupTransmission &sending : pileup.sent()) {
            if (sending.station == station && sending.start < length)
                alone.place(sending);
        }
        alone.render(one.data(), one.size());
        for (std::size_t i = 0; i < sum.size(); ++i)
            sum[i] += one[i];
    }
    long worst = 0;
    for (std::size_t i = 0; i < sum.size(); ++i) {
        const long expected = std::lround(std::clamp(sum[i], -1.0, 1.0) * 32767);
        worst = std::max(worst, std::labs(expected - mix[i]));
    }
    return worst;
}

struct CpuUse
{
    double cpuSeconds = 0;
    double wallSeconds = 0;
    double percent() const { return wallSeconds > 0 ? 100 * cpuSeconds / wallSeconds : 0; }
};

double secondsOf(const timeval &t)
{
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

double cpuOf(const rusage &usage)
{
    return secondsOf(usage.ru_utime) + secondsOf(usage.ru_stime);
}

// This process playing a pileup through the server for `seconds`, through the band or
// not.
std::optional<CpuUse> playPileup(int seconds, bool throughBand)
{
    const pa_sample_spec spec{PA_SAMPLE_S16LE, kRate, 1};
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<std::uint32_t>(-1);
    attr.tlength = static_cast<std::uint32_t>(kRate / 4 * 2); // 250 ms, as Keyloft's sink
    attr.prebuf = static_cast<std::uint32_t>(-1);
    attr.minreq = static_cast<std::uint32_t>(kPiece * 2);
    int error = 0;
    pa_simple *stream = pa_simple_new(nullptr, "pileup_bench", PA_STREAM_PLAYBACK, nullptr,
                                      "pileup", &spec, nullptr, &attr, &error);
    if (!stream) {
        std::fprintf(stderr, "pileup_bench: no sound server: %s\n", pa_strerror(error));
        return std::nullopt;
    }
    keying::BandConditions band;
    if (throughBand) {
        band.noise = keying::BandConditions::Noise{6, 500};
        band.fading = keying::BandConditions::Fading{10, 8};
        band.interference = keying::BandConditions::Interference{300, 25, -6};
        band.seed = 7;
    }
    const PileupSettings settings = benchSettings(7);
    Pileup pileup(settings);
    PileupSound sound(settings, band);
    Learner learner;
    std::vector<std::int16_t> piece(kPiece);
    const std::int64_t length = static_cast<std::int64_t>(seconds) * kRate;

    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    const Clock::time_point start = Clock::now();
    while (sound.position() < length) {
        learner.act(pileup, sound.position());
        sound.render(pileup, piece.data(), piece.size());
        if (pa_simple_write(stream, piece.data(), piece.size() * sizeof(std::int16_t), &error) <
            0) {
            std::fprintf(stderr, "pileup_bench: the server stopped: %s\n", pa_strerror(error));
            pa_simple_free(stream);
            return std::nullopt;
        }
    }
    pa_simple_drain(stream, &error);
    CpuUse use;
    use.wallSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    use.cpuSeconds = cpuOf(after) - cpuOf(before);
    pa_simple_free(stream);
    return use;
}

// cw sending a text of about `seconds` through the same server, as peer_bench.sh runs it.
std::optional<CpuUse> playCw(int seconds)
{
    std::array<char, 32> path{};
    std::snprintf(path.data(), path.size(), "/tmp/keyloft-pileup-cw.XXXXXX");
    char *textPath = path.data();
    const int textFile = mkstemp(textPath);
    if (textFile < 0)
        return std::nullopt;
    // "PARIS CQ TEST 73 " takes about ten seconds at 20 wpm.
    QByteArray text;
    for (int i = 0; i < std::max(1, seconds / 10); ++i)
        text += "PARIS CQ TEST 73 ";
    text += '\n';
    const bool written =
        write(textFile, text.constData(), static_cast<std::size_t>(text.size())) == text.size();
    close(textFile);
    if (!written) {
        unlink(textPath);
        return std::nullopt;
    }
    const QByteArray wpm = "--wpm=" + QByteArray::number(kCwWpm);
    const QByteArray tone = "--tone=" + QByteArray::number(kPitch);
    std::vector<char *> argv{const_cast<char *>("cw"),
                             const_cast<char *>("--system=pulseaudio"),
                             const_cast<char *>(wpm.constData()),
                             const_cast<char *>(tone.constData()),
                             const_cast<char *>("--noecho"),
                             nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, textPath, O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const Clock::time_point start = Clock::now();
    const int spawned = posix_spawnp(&pid, "cw", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        unlink(textPath);
        std::fprintf(stderr, "pileup_bench: cw cannot be started (scripts/install-deps.sh test)\n");
        return std::nullopt;
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    unlink(textPath);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "pileup_bench: cw failed\n");
        return std::nullopt;
    }
    CpuUse use;
    use.wallSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    use.cpuSeconds = cpuOf(usage);
    return use;
}

} // namespace

int main(int argc, char *argv[])
{
    const QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const bool cpu = !args.contains(QStringLiteral("--no-cpu"));
    // Read once, before any thread starts.
    if (cpu && !std::getenv("KEYLOFT_PULSE_PID_FILE")) { // NOLINT(concurrency-mt-unsafe)
        // The cost is measured on a private server's null sink, as peer_bench.sh does.
        const QByteArray script = KEYLOFT_SOURCE_DIR "/scripts/with-pulse.sh";
        std::vector<char *> again{const_cast<char *>(script.constData())};
        for (int i = 0; i < argc; ++i)
            again.push_back(argv[i]);
        again.push_back(nullptr);
        execv(script.constData(), again.data());
        std::perror("pileup_bench: cannot run scripts/with-pulse.sh");
        return 1;
    }
    const int pileups = intOption(args, QStringLiteral("--pileups"), 20);
    const int seconds = intOption(args, QStringLiteral("--seconds"), 30);

    int exact = 0;
    long worst = 0;
    for (int i = 0; i < pileups; ++i) {
        const long error = mixError(static_cast<std::uint32_t>(1000 + i), std::int64_t{20} * kRate);
        worst = std::max(worst, error);
        exact += error <= 1 ? 1 : 0;
    }
    std::printf("pileup mix exact: %d of %d (largest difference %ld step%s)\n", exact, pileups,
                worst, worst == 1 ? "" : "s");
    std::fflush(stdout);
    if (!cpu)
        return exact == pileups ? 0 : 1;

    const std::optional<CpuUse> keyloft = playPileup(seconds, true);
    const std::optional<CpuUse> plain = playPileup(seconds, false);
    const std::optional<CpuUse> cw = playCw(seconds);
    if (keyloft)
        std::printf("pileup cpu: %.2f %% of a core with %d callers\n", keyloft->percent(),
                    kCallers);
    if (plain)
        std::printf("pileup cpu without the band: %.2f %% of a core with %d callers\n",
                    plain->percent(), kCallers);
    if (cw)
        std::printf("cw cpu: %.2f %% of a core for one station\n", cw->percent());
    if (keyloft && cw && cw->percent() > 0)
        std::printf("pileup with %d callers / cw with one: %.2f\n", kCallers,
                    keyloft->percent() / cw->percent());
    return exact == pileups && keyloft && plain && cw ? 0 : 1;
}
