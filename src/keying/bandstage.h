#pragma once

#include "bandconditions.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <random>

namespace keyloft::keying {

class RendererSampleClock;
class StandardSender;
class ToneRenderer;

// Adds the band's noise, fading and second station to the keyed signal, a block at a
// time, where the tone is rendered. Plays only while the band is open (something is
// queued or sounding): it fades in and out over a few milliseconds, so that nothing
// hisses between practices. The keyed signal's timing is untouched; the stage only
// scales it (fading) and adds to it.
//
// Each practice hears the band from the start of its seed: when the band opens after
// silence, the noise, the fading's phase and the second station's text start again.
// Seed 0 draws a new seed for each practice instead.
//
// Noise: uniform white noise on two channels, each through a fourth-order Butterworth
// low-pass at half the bandwidth, mixed up to the pitch as I cos - Q sin. Its level is
// set from the filter's own response so that the power inside pitch +- bandwidth / 2
// is the tone's power (a peak of ToneRenderer::kToneLevel) over the SNR.
//
// Level: the whole mix is scaled by one constant so that the tone's peak, the second
// station's and 4.5 standard deviations of the noise together stay within full scale.
// The SNR is unchanged by it; the rare noise peak beyond (some 7 samples in a
// million) is clamped by the 16-bit output.
//
// Not thread-safe; owned by its ToneRenderer.
class BandStage
{
public:
    // ToneRenderer::kToneLevel: the keyed signal of one station.
    static constexpr double kSingleTonePeak = 0.5;

    // What the loudest peak of the mix may reach, as a fraction of full scale.
    static constexpr double kHeadroom = 0.98;

    // conditions.altersSound() should be true; sampleRate > 0. signalPeak: the highest
    // the keyed signal can reach (one tone's peak, unless several stations are summed),
    // which the mix's scale leaves room for.
    BandStage(const BandConditions &conditions, int sampleRate,
              double signalPeak = kSingleTonePeak);
    ~BandStage();
    BandStage(const BandStage &) = delete;
    BandStage &operator=(const BandStage &) = delete;

    // The signal's pitch in hertz, the noise's centre and the second station's
    // reference; takes effect at once.
    void setPitch(double hz);
    double pitch() const { return m_pitchHz; }

    // Replaces signal[0..count) by the band's mix. bandOpen: whether the practice is
    // on the air during this block. count at most kMaxBlock.
    void process(float *signal, std::size_t count, bool bandOpen);

    // Whether the stage still sounds with the band closed (it is fading out).
    bool isSounding() const { return m_gate > 0; }

    // The constant the mix is scaled by, 0..1 (see above).
    double mixScale() const { return m_scale; }
    // The noise's standard deviation before mixScale(), in full scale.
    double noiseDeviation() const { return m_noiseDeviation; }

    static constexpr std::size_t kMaxBlock = 512;

private:
    struct Biquad
    {
        double b0 = 0, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
        double z1 = 0, z2 = 0;
        double step(double x)
        {
            const double y = b0 * x + z1;
            z1 = b1 * x - a1 * y + z2;
            z2 = b2 * x - a2 * y;
            return y;
        }
    };

    void restart();
    void designNoise(const BandConditions::Noise &noise);
    double uniform();
    void addNoise(float *mix, std::size_t count, const float *gate);
    void addInterference(float *mix, std::size_t count, const float *gate);
    double fadingGain(std::int64_t position) const;
    void queueInterference();

    int m_sampleRate;
    BandConditions m_conditions;
    double m_pitchHz = 750;
    double m_scale = 1;
    std::int64_t m_position = 0;
    // 0..1: how far the band is open, ramped over m_rampSamples.
    double m_gate = 0;
    double m_gateStep;
    bool m_hasOpened = false;

    std::mt19937_64 m_noiseRandom;
    std::array<Biquad, 2> m_inPhase;
    std::array<Biquad, 2> m_quadrature;
    double m_noiseGain = 0;      // white noise of unit variance -> wanted band power
    double m_noiseDeviation = 0; // of the noise after m_noiseGain
    double m_oscCos = 1, m_oscSin = 0;

    double m_fadingPhase = 0; // in cycles

    std::mt19937_64 m_textRandom;
    std::mt19937_64 m_seeds; // for seed 0
    std::unique_ptr<ToneRenderer> m_interference;
    std::unique_ptr<RendererSampleClock> m_interferenceClock;
    std::unique_ptr<StandardSender> m_interferenceSender;
    double m_interferenceLevel = 0;
    std::array<float, kMaxBlock> m_scratch{};
};

} // namespace keyloft::keying
