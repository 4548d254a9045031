#pragma once

#include "bandconditions.h"
#include "sampleclock.h"
#include "tonerenderer.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <vector>

namespace keyloft::keying {

class BandStage;

// One tone or silence of a keyed text, in samples.
struct KeyedSegment
{
    bool tone = false;
    std::int64_t length = 0;

    friend bool operator==(const KeyedSegment &, const KeyedSegment &) = default;
};

// A sample clock that notes what it is given and sounds nothing: a text keyed ahead of
// the place it will take on a time line, its length known before it is placed.
class SegmentRecorder final : public SampleClock
{
public:
    explicit SegmentRecorder(int sampleRate) : m_sampleRate(sampleRate) {}
    int sampleRate() const override { return m_sampleRate; }
    void playToneSamples(int freqHz, std::int64_t samples) override;
    void keepSilenceSamples(std::int64_t samples) override;

    // What was keyed since the last take(), and forgets it.
    std::vector<KeyedSegment> take();

private:
    int m_sampleRate;
    std::vector<KeyedSegment> m_segments;
};

// The samples a run of segments lasts.
std::int64_t lengthOf(std::span<const KeyedSegment> segments);

// Several stations on one sample time line, such as the callers of a pileup and the
// learner's own sidetone. Each station has a ToneRenderer of its own, so each sounds
// exactly as it would alone: its tones keep their samples, their edges and their
// phases whatever the others do. The mix is the sum of the stations, each at the gain
// of its transmission, taken in double and scaled by one constant (mixScale()), and
// rounded once into 16 bits.
//
// Stations on the air go through the band (noise, fading and a second station, see
// BandStage, centred on the receiver's pitch); local ones (a sidetone) do not, and are
// only scaled. With the band off the mix is exactly the scaled sum.
//
// Not thread-safe.
class StationMix
{
public:
    struct Station
    {
        // The highest gain a transmission of it takes, against one tone at full level:
        // what the mix leaves room for.
        double maxGain = 1;
        // Heard through the band; false for a local sidetone.
        bool onAir = true;
    };

    // sampleRate > 0; receiverPitchHz: the centre of the band's noise and the second
    // station's reference.
    StationMix(int sampleRate, const std::vector<Station> &stations,
               const BandConditions &conditions = {}, int receiverPitchHz = 750);
    ~StationMix();
    StationMix(const StationMix &) = delete;
    StationMix &operator=(const StationMix &) = delete;

    int sampleRate() const { return m_sampleRate; }
    int stationCount() const { return static_cast<int>(m_stations.size()); }

    // Places a transmission of the station: its segments from sample `start` on, its
    // tones at pitchHz and gain (0..maxGain). It may not begin before the station's
    // last one has ended, nor before what has been rendered: it then begins as soon
    // as both allow. Returns the sample where it began.
    std::int64_t place(int station, std::int64_t start, int pitchHz, double gain,
                       std::span<const KeyedSegment> segments);

    // The constant every station's samples are multiplied by: all stations at their
    // highest gain with their peaks together, and the band's noise and second station,
    // stay within BandStage::kHeadroom of full scale (1 when they fit).
    double mixScale() const { return m_scale; }

    // Whether the band (noise and second station) sounds; it opens and closes over a
    // few milliseconds. Open from the start.
    void setBandOpen(bool open) { m_bandOpen = open; }

    // The next `count` samples of the mix, in -1..1 (float) or full scale (int16).
    void render(float *out, std::size_t count);
    void render(std::int16_t *out, std::size_t count);

    // Samples rendered so far, and the end of the last transmission placed.
    std::int64_t position() const { return m_position; }
    std::int64_t queuedEnd() const;

private:
    struct GainChange
    {
        std::int64_t at;
        double gain;
    };
    struct Voice
    {
        explicit Voice(int sampleRate) : renderer(sampleRate) {}
        ToneRenderer renderer;
        bool onAir = true;
        double gain = 0;
        std::deque<GainChange> changes;
    };

    // Mixes the next count samples (at most BandStage::kMaxBlock) into m_air.
    void renderBlock(std::size_t count);

    int m_sampleRate;
    std::vector<std::unique_ptr<Voice>> m_stations;
    std::unique_ptr<BandStage> m_stage;
    double m_scale = 1;
    bool m_bandOpen = true;
    std::int64_t m_position = 0;
    std::vector<float> m_scratch;
    std::vector<double> m_air; // and, once mixed, the whole block
    std::vector<double> m_local;
};

} // namespace keyloft::keying
