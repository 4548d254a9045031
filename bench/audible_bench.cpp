// Where the engine reckons the sound is heard, against where a recording of the sink's
// monitor shows it: the reckoning decides when the screen shows each character. The
// engine starts as the program starts it (in the background) and sends a short tone
// every 300 ms; a recorder that asks for 5 ms pieces reads the monitor meanwhile. The
// recording is placed on the monotonic clock by its earliest pieces (a piece arrives
// after its samples, never before), and each tone's onset found in it.
//
// Prints, per tone, the reckoning minus the recording: its first value, its median and
// its spread (largest minus smallest). A steady offset is the server's own model of
// how long its output holds a cycle (PipeWire counts one quantum that the null sink's
// monitor hands on at once); a spread is an error of ours or of the server's answers.
//
// Run it under scripts/with-pulse.sh or scripts/with-pipewire.sh (see audible_bench.sh):
//   audible_bench [tones]   (default 40)
#include "audio/audioengine.h"

#include <QCoreApplication>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <pulse/error.h>
#include <pulse/simple.h>
#include <thread>
#include <vector>

using namespace keyloft;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

namespace {

constexpr int kRate = 48000;
constexpr int kToneMs = 60;
constexpr int kGapMs = 240;
constexpr std::size_t kPiece = 240; // samples a read asks for: 5 ms

double msSince(Clock::time_point start, Clock::time_point t)
{
    return std::chrono::duration<double, std::milli>(t - start).count();
}

// Reads the default sink's monitor until stopped, noting when each piece arrived.
class MonitorRecorder
{
public:
    explicit MonitorRecorder(Clock::time_point start) : m_start(start)
    {
        const pa_sample_spec format{PA_SAMPLE_S16LE, kRate, 1};
        pa_buffer_attr attr{};
        attr.maxlength = static_cast<std::uint32_t>(-1);
        attr.fragsize = kPiece * 2;
        int error = 0;
        m_simple = pa_simple_new(nullptr, "audible_bench", PA_STREAM_RECORD, "@DEFAULT_MONITOR@",
                                 "monitor", &format, nullptr, &attr, &error);
        if (!m_simple)
            std::fprintf(stderr, "cannot record the monitor: %s\n", pa_strerror(error));
        else
            m_thread = std::thread([this] { record(); });
    }
    ~MonitorRecorder() { stop(); }
    bool isRecording() const { return m_simple != nullptr; }

    void stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_simple)
            pa_simple_free(m_simple);
        m_simple = nullptr;
    }

    // When each tone began, in ms since start: sample i of the recording is placed at
    // offset + i / rate, the offset taken from the piece that came soonest.
    std::vector<double> onsetsMs() const
    {
        double offset = 1e300;
        for (const auto &[arrived, end] : m_arrivals)
            offset = std::min(offset, arrived - static_cast<double>(end) * 1000.0 / kRate);
        std::vector<double> onsets;
        bool inTone = false;
        int quiet = 0;
        for (std::size_t i = 0; i < m_samples.size(); ++i) {
            if (std::abs(m_samples[i]) > 2000) {
                if (!inTone)
                    onsets.push_back(offset + static_cast<double>(i) * 1000.0 / kRate);
                inTone = true;
                quiet = 0;
            } else if (inTone && ++quiet > kRate / 100) {
                inTone = false;
            }
        }
        return onsets;
    }

private:
    void record()
    {
        std::vector<std::int16_t> piece(kPiece);
        int error = 0;
        while (!m_stop) {
            if (pa_simple_read(m_simple, piece.data(), piece.size() * 2, &error) < 0)
                break;
            const double arrived = msSince(m_start, Clock::now());
            m_samples.insert(m_samples.end(), piece.begin(), piece.end());
            m_arrivals.emplace_back(arrived, static_cast<std::int64_t>(m_samples.size()));
        }
    }

    Clock::time_point m_start;
    pa_simple *m_simple = nullptr;
    std::thread m_thread;
    std::atomic<bool> m_stop = false;
    std::vector<std::int16_t> m_samples;
    std::vector<std::pair<double, std::int64_t>> m_arrivals; // ms, samples so far
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const int tones = argc > 1 ? std::max(2, std::atoi(argv[1])) : 40;
    const Clock::time_point start = Clock::now();

    MonitorRecorder recorder(start);
    if (!recorder.isRecording())
        return 1;
    std::this_thread::sleep_for(300ms);
    audio::AudioEngine engine;
    engine.startInBackground();
    // A user presses a send button a moment after the window appears.
    std::this_thread::sleep_for(1500ms);
    if (!engine.isSounding()) {
        std::fprintf(stderr, "no sound: %s\n", qPrintable(engine.unavailableReason()));
        return 1;
    }

    // The reckoning, sampled every millisecond while the tones sound.
    std::vector<std::pair<double, std::int64_t>> reckoned;
    std::mutex reckonedMutex;
    std::atomic<bool> sampling = true;
    std::thread sampler([&] {
        while (sampling) {
            const std::int64_t heard = engine.audiblePosition();
            {
                const std::lock_guard lock(reckonedMutex);
                reckoned.emplace_back(msSince(start, Clock::now()), heard);
            }
            std::this_thread::sleep_for(1ms);
        }
    });
    std::vector<std::int64_t> starts;
    for (int i = 0; i < tones; ++i) {
        starts.push_back(engine.queuedEnd());
        engine.waitForLead(engine.queueTone(750, kToneMs));
        engine.waitForLead(engine.queueSilence(kGapMs));
    }
    engine.waitUntilHeard(3s);
    std::this_thread::sleep_for(300ms);
    sampling = false;
    sampler.join();
    recorder.stop();

    const std::vector<double> onsets = recorder.onsetsMs();
    if (onsets.size() != starts.size()) {
        std::fprintf(stderr, "found %zu tones in the recording, sent %zu\n", onsets.size(),
                     starts.size());
        return 1;
    }
    const auto reckonedHeard = [&](std::int64_t position) {
        for (const auto &[ms, heard] : reckoned) {
            if (heard >= position)
                return ms;
        }
        return -1.0;
    };
    std::vector<double> errors;
    for (std::size_t i = 0; i < starts.size(); ++i)
        errors.push_back(reckonedHeard(starts[i]) - onsets[i]);
    std::vector<double> sorted = errors;
    std::sort(sorted.begin(), sorted.end());
    std::printf("reckoned minus recorded: first tone %.1f ms, median %.1f ms, spread %.1f ms "
                "(%zu tones)\n",
                errors.front(), sorted[sorted.size() / 2], sorted.back() - sorted.front(),
                errors.size());
    return 0;
}
