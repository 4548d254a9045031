#pragma once

#include "soundclip.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace keyloft::keying {

struct BandConditions;
class BandStage;

// Synthesises the keyed sound into buffers the caller supplies, counting time in
// samples: a queue of tones and silences, and a live square wave for the emulated
// PC speaker. Knows nothing of devices, threads or wall-clock time; not thread-safe.
//
// Each tone is a sine whose raised-cosine rise starts at the segment's first sample
// and whose fall starts one segment length later, running on into what follows.
// Measured at half amplitude, a tone therefore lasts exactly its segment length, and
// every tone and gap keeps its length to the sample.
class ToneRenderer
{
public:
    static constexpr int kDefaultSampleRate = 48000;
    // Rise and fall of a tone in milliseconds; a shorter tone gets edges as long as itself.
    static constexpr double kDefaultEdgeMs = 5.0;
    // The lowest pitch sounded, in hertz; lower pitches keep their time in silence.
    static constexpr int kLowestPitchHz = 37;
    // Peak levels as fractions of full scale.
    static constexpr float kToneLevel = 0.5f;
    static constexpr float kSquareLevel = 0.25f;

    // sampleRate: samples per second, > 0. edgeMs: rise and fall time, >= 0.
    explicit ToneRenderer(int sampleRate = kDefaultSampleRate, double edgeMs = kDefaultEdgeMs);
    ~ToneRenderer();
    ToneRenderer(const ToneRenderer &) = delete;
    ToneRenderer &operator=(const ToneRenderer &) = delete;

    // The band's noise, fading and second station over the queued tones, from the
    // next sample rendered (see BandStage); the fist is the keying's part and is not
    // read here. Conditions that alter nothing leave the output exactly the queued
    // tones, sample for sample, as without a call. The square wave is never altered.
    void setConditions(const BandConditions &conditions);
    // The stage in use, or nullptr when the conditions alter nothing.
    const BandStage *bandStage() const { return m_stage.get(); }

    int sampleRate() const { return m_sampleRate; }
    // Edge length in samples for tones at least that long.
    int edgeSamples() const { return m_edgeSamples; }

    // Whether a tone at freqHz can be sounded: from kLowestPitchHz up to, not
    // including, half the sample rate. Other pitches keep their time in silence.
    bool canSound(int freqHz) const;

    // Queue a tone or a silence of durationMs milliseconds (<= 0: nothing). Segments
    // follow each other without a gap; when the queue has run dry, the new segment
    // starts at the next sample rendered. Lengths are rounded so that a run of
    // segments never drifts from the sum of its milliseconds. Return the sample
    // position at which the segment ends.
    std::int64_t appendTone(int freqHz, int durationMs);
    std::int64_t appendSilence(int durationMs);
    // The same with the length in samples, for timing that is not in whole
    // milliseconds; the milliseconds of later appends count on from its end.
    std::int64_t appendToneSamples(int freqHz, std::int64_t length);
    std::int64_t appendSilenceSamples(std::int64_t length);
    // Queue a clip (see SoundClip): clip.length() samples, its sound mixed in after its
    // lead. The milliseconds of later appends count on from its end as they would have
    // from its start, so a run keyed in milliseconds keeps every length it had without
    // the clip. Returns the sample position at which it ends.
    std::int64_t appendClip(const SoundClip &clip);

    // The live square wave of the emulated PC speaker, in hertz; 0 (or a frequency
    // of half the sample rate or more) silences it. It sounds on top of the queue,
    // with a short rise and fall so that switching it makes no click. The change
    // takes effect at sample position atSample, or at the next sample rendered if
    // that has passed; changes apply in the order given.
    void setSquareWave(double hz, std::int64_t atSample = 0);

    // Render the next `count` samples, in -1..1 (float) or full scale (int16).
    void render(float *out, std::size_t count);
    void render(std::int16_t *out, std::size_t count);
    // Let `count` samples pass without output, as if they had been rendered.
    void skip(std::int64_t count);
    // Ends the tones and clips sounding now, unheard: an output that takes over in the
    // middle of a tone starts silent, not with a clipped tone, and sounds from the next one.
    void silenceSounding()
    {
        m_voices.clear();
        m_clips.clear();
    }

    // Whether the next `count` samples render as silence: nothing sounds or is due to
    // sound before them, and no band stage is set. Skipping them then is the same as
    // rendering them.
    bool isSilentFor(std::int64_t count) const;

    // Samples rendered (or skipped) since construction.
    std::int64_t position() const { return m_position; }
    // Sample position where the last queued segment ends; at least position().
    std::int64_t queuedEnd() const;

private:
    struct Segment // a queued tone; silences need no entry
    {
        double hz;
        std::int64_t start;
        std::int64_t length;
    };
    struct Clip
    {
        std::shared_ptr<const std::vector<float>> samples;
        std::int64_t start; // where its samples begin
        bool throughBand;
        std::int64_t end() const { return start + static_cast<std::int64_t>(samples->size()); }
    };
    struct Voice
    {
        double hz;
        double phase; // in cycles, 0..1
        std::int64_t start;
        std::int64_t length;
        int edge;
    };

    std::int64_t append(int durationMs, std::int64_t &start);
    std::int64_t appendSamples(std::int64_t length, std::int64_t &start);
    void startVoice(const Segment &tone);
    float toneSample();
    float squareSample();
    bool hasClips() const { return !m_clipQueue.empty() || !m_clips.empty(); }
    // Starts the clips due and ends those heard, up to the current sample.
    void updateClips();
    // The sum of the clips sounding now, those through the band or the others.
    float clipSample(bool throughBand) const;
    // 0..1: the band falls silent while a clip heard clear sounds.
    float bandGain() const;
    void renderThroughStage(float *out, std::size_t count);
    // Whether a practice is on the air: something queued or still sounding.
    bool isBandOpen() const;

    int m_sampleRate;
    int m_edgeSamples;
    std::deque<Segment> m_queue;
    std::vector<Voice> m_voices;
    std::deque<Clip> m_clipQueue;
    // Sounding, or the band still rising back after them.
    std::vector<Clip> m_clips;
    std::int64_t m_position = 0;
    std::int64_t m_queueEnd = 0;
    // Segment lengths are rounded from a running sum of milliseconds since the
    // queue last ran dry, so rounding errors never add up.
    std::int64_t m_originSample = 0;
    std::int64_t m_msSinceOrigin = 0;

    struct SquareChange
    {
        std::int64_t at;
        double hz;
    };
    std::deque<SquareChange> m_squareChanges;
    double m_squareTarget = 0;
    double m_squareHz = 0;
    double m_squarePhase = 0;
    int m_squareGainStep = 0; // 0..m_edgeSamples along the rise

    std::unique_ptr<BandStage> m_stage;
};

} // namespace keyloft::keying
