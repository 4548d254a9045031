#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>

namespace keyloft::keying {

// Where the sound is, reckoned from what an output reports it has played. A report
// holds a sample position and the time it was heard; the position runs on with the
// clock from there.
//
// A server may move its playback position only once per period: PipeWire's pulse
// layer does, once per quantum (171 ms at 8192 frames), and answers a query made in
// mid-period with where the period began, stamped with the time of the query. Such a
// report lags the sound by up to a period. So the reckoning is the furthest of the
// recent reports, each run on with the clock: a report that puts the sound behind
// them is believed only once every report ahead of it is older than kWindow.
class PlayedReckoning final
{
public:
    using Clock = std::chrono::steady_clock;
    // Longer than any server period, so that a fresh report always lies within it.
    static constexpr std::chrono::milliseconds kWindow{400};

    explicit PlayedReckoning(int sampleRate, Clock::time_point start = Clock::now());

    // Forgets every report and assumes, until the next, that the sample at `position`
    // is heard at `at`. A new reckoning assumes that the sample 0 is heard at `start`.
    void restart(std::int64_t position, Clock::time_point at);
    // The output reports that the sample at `position` was heard at `at`.
    void note(std::int64_t position, Clock::time_point at);

    // The sample heard at `now`, and when the sample at `position` is heard.
    std::int64_t positionAt(Clock::time_point now) const;
    Clock::time_point timeOf(std::int64_t position) const;

private:
    struct Report
    {
        std::int64_t position = 0;
        Clock::time_point at;
        // The position it gives for m_epoch, to compare it with the others.
        std::int64_t line = 0;
    };
    std::int64_t samplesSinceEpoch(Clock::time_point at) const;
    const Report &front() const { return m_reports[m_first]; }

    const int m_sampleRate;
    Clock::time_point m_epoch;
    // The reports that may yet count, oldest first, each behind every one before it:
    // the front one is the furthest. A ring; when full, the oldest gives way.
    std::array<Report, 16> m_reports{};
    std::size_t m_first = 0;
    std::size_t m_count = 0;
    // The only line is assumed, not reported: the first report replaces it.
    bool m_assumed = true;
};

} // namespace keyloft::keying
