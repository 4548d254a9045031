#include "bandstage.h"

#include "renderersampleclock.h"
#include "standardsender.h"
#include "tonerenderer.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace keyloft::keying {

namespace {

// The noise and the second station fade in and out over this time as the band opens
// and closes, so that neither starts with a click.
constexpr double kGateMs = 20;
// Peak of the noise, in standard deviations, that the mix is scaled to leave room for.
constexpr double kNoiseCrest = 4.5;
// The two sections of a fourth-order Butterworth low-pass: their quality factors are
// 1 / (2 cos(pi / 8)) and 1 / (2 cos(3 pi / 8)).
constexpr std::array<double, 2> kButterworthQ = {0.54119610014619701, 1.3065629648763764};
// The second station's random groups: letters and figures, five to a group.
constexpr std::u16string_view kGroupCharacters = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr int kGroupLength = 5;

double fromDb(double db)
{
    return std::pow(10.0, db / 20.0);
}

} // namespace

BandStage::BandStage(const BandConditions &conditions, int sampleRate, double signalPeak)
    : m_sampleRate(std::max(sampleRate, 1)), m_conditions(conditions),
      m_gateStep(1000.0 / (kGateMs * m_sampleRate))
{
    static_assert(kSingleTonePeak == ToneRenderer::kToneLevel);
    double peak = signalPeak;
    if (conditions.noise) {
        designNoise(*conditions.noise);
        peak += kNoiseCrest * m_noiseDeviation;
    }
    if (conditions.interference) {
        m_interferenceLevel = fromDb(conditions.interference->levelDb);
        peak += ToneRenderer::kToneLevel * m_interferenceLevel;
    }
    m_scale = std::min(1.0, kHeadroom / peak);
    if (conditions.seed == 0)
        m_seeds.seed(std::random_device{}());
    restart();
}

void BandStage::restart()
{
    const std::uint64_t seed = m_conditions.seed != 0 ? m_conditions.seed : m_seeds();
    m_noiseRandom.seed(seed);
    m_textRandom.seed(seed ^ 0x9E3779B97F4A7C15ULL);
    m_position = 0;
    m_oscCos = 1;
    m_oscSin = 0;
    for (auto *channel : {&m_inPhase, &m_quadrature}) {
        for (Biquad &section : *channel)
            section.z1 = section.z2 = 0;
    }
    if (m_conditions.fading) {
        // Where in its cycle the fading starts is drawn, like everything else, from the seed.
        m_fadingPhase = std::uniform_real_distribution<double>(0, 1)(m_textRandom);
    }
    if (m_conditions.interference) {
        m_interference = std::make_unique<ToneRenderer>(m_sampleRate);
        m_interferenceClock = std::make_unique<RendererSampleClock>(*m_interference);
        m_interferenceSender = std::make_unique<StandardSender>(
            StandardTiming(m_conditions.interference->wpm), *m_interferenceClock);
        // It does not start on the signal's first element: some silence comes first.
        m_interference->appendSilenceSamples(
            std::uniform_int_distribution<std::int64_t>(0, m_sampleRate)(m_textRandom));
    }
}

BandStage::~BandStage() = default;

void BandStage::setPitch(double hz)
{
    m_pitchHz = hz;
}

void BandStage::designNoise(const BandConditions::Noise &noise)
{
    const double bandwidth = std::clamp<double>(noise.bandwidthHz, 1.0, m_sampleRate / 2.0);
    const double w0 = 2 * std::numbers::pi * (bandwidth / 2) / m_sampleRate;
    for (std::size_t i = 0; i < kButterworthQ.size(); ++i) {
        // The low-pass of R. Bristow-Johnson's "Audio EQ Cookbook".
        const double alpha = std::sin(w0) / (2 * kButterworthQ[i]);
        const double a0 = 1 + alpha;
        Biquad section;
        section.b0 = (1 - std::cos(w0)) / 2 / a0;
        section.b1 = (1 - std::cos(w0)) / a0;
        section.b2 = section.b0;
        section.a1 = -2 * std::cos(w0) / a0;
        section.a2 = (1 - alpha) / a0;
        m_inPhase[i] = section;
        m_quadrature[i] = section;
    }
    // The filters' power response |H(w)|^2, integrated over the band (|w| < w0) and over
    // all frequencies: the mixed-up noise has the power of one channel, and inside
    // pitch +- bandwidth / 2 the part of it that the low-pass passes below w0.
    const auto power = [this](double w) {
        const std::complex<double> z1 = std::polar(1.0, -w);
        const std::complex<double> z2 = z1 * z1;
        double response = 1;
        for (const Biquad &s : m_inPhase)
            response *= std::norm((s.b0 + s.b1 * z1 + s.b2 * z2) / (1.0 + s.a1 * z1 + s.a2 * z2));
        return response;
    };
    const auto integrate = [&](double from, double to, int steps) {
        const double h = (to - from) / steps;
        double sum = (power(from) + power(to)) / 2;
        for (int k = 1; k < steps; ++k)
            sum += power(from + k * h);
        return sum * h / std::numbers::pi;
    };
    const double inBand = integrate(0, w0, 4096);
    const double total = inBand + integrate(w0, std::numbers::pi, 65536);
    const double signalPower = ToneRenderer::kToneLevel * ToneRenderer::kToneLevel / 2;
    const double noisePower = signalPower / std::pow(10.0, noise.snrDb / 10);
    m_noiseGain = std::sqrt(noisePower / inBand);
    m_noiseDeviation = m_noiseGain * std::sqrt(total);
}

// Uniform on -sqrt(3)..sqrt(3): unit variance. The low-pass sums so many samples that
// what comes out of it is Gaussian all the same.
double BandStage::uniform()
{
    constexpr double kUnit = 1.0 / 9007199254740992.0; // 2^-53
    constexpr double kSpan = 2 * std::numbers::sqrt3;
    return (static_cast<double>(m_noiseRandom() >> 11) * kUnit - 0.5) * kSpan;
}

double BandStage::fadingGain(std::int64_t position) const
{
    const BandConditions::Fading &fading = *m_conditions.fading;
    const double cycle = static_cast<double>(position) / (fading.periodSeconds * m_sampleRate);
    const double dip = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * (cycle + m_fadingPhase));
    return fromDb(-fading.depthDb * dip);
}

void BandStage::process(float *signal, std::size_t count, bool bandOpen)
{
    count = std::min(count, kMaxBlock);
    if (bandOpen && m_gate == 0) {
        // A new practice after silence: the band starts again from its seed.
        if (m_hasOpened)
            restart();
        m_hasOpened = true;
    }
    if (m_conditions.fading) {
        // The fading moves over seconds: its gain is reckoned at the block's ends and
        // drawn straight between them.
        const double first = fadingGain(m_position);
        const double last = fadingGain(m_position + static_cast<std::int64_t>(count));
        const double slope = (last - first) / static_cast<double>(count);
        for (std::size_t i = 0; i < count; ++i)
            signal[i] *= static_cast<float>(first + slope * static_cast<double>(i));
    }
    m_position += static_cast<std::int64_t>(count);

    if (bandOpen || m_gate > 0) {
        std::array<float, kMaxBlock> gate{};
        const double target = bandOpen ? 1.0 : 0.0;
        if (m_gate == target) {
            // Open all through the block: the same value for each sample, reckoned once.
            std::fill_n(gate.begin(), count,
                        static_cast<float>(0.5 - 0.5 * std::cos(std::numbers::pi * m_gate)));
        } else {
            for (std::size_t i = 0; i < count; ++i) {
                m_gate = m_gate < target ? std::min(target, m_gate + m_gateStep)
                                         : std::max(target, m_gate - m_gateStep);
                // Raised-cosine shape of the linear ramp: no corner at either end.
                gate[i] = static_cast<float>(0.5 - 0.5 * std::cos(std::numbers::pi * m_gate));
            }
        }
        if (m_conditions.noise)
            addNoise(signal, count, gate.data());
        if (m_conditions.interference)
            addInterference(signal, count, gate.data());
    }
    if (m_scale != 1.0) {
        const auto scale = static_cast<float>(m_scale);
        for (std::size_t i = 0; i < count; ++i)
            signal[i] *= scale;
    }
}

void BandStage::addNoise(float *mix, std::size_t count, const float *gate)
{
    const double step = 2 * std::numbers::pi * m_pitchHz / m_sampleRate;
    const double stepCos = std::cos(step);
    const double stepSin = std::sin(step);
    for (std::size_t i = 0; i < count; ++i) {
        double inPhase = uniform();
        double quadrature = uniform();
        for (std::size_t s = 0; s < m_inPhase.size(); ++s) {
            inPhase = m_inPhase[s].step(inPhase);
            quadrature = m_quadrature[s].step(quadrature);
        }
        const double noise = inPhase * m_oscCos - quadrature * m_oscSin;
        mix[i] += static_cast<float>(m_noiseGain * noise) * gate[i];
        const double c = m_oscCos * stepCos - m_oscSin * stepSin;
        m_oscSin = m_oscSin * stepCos + m_oscCos * stepSin;
        m_oscCos = c;
    }
    // Rounding would let the oscillator's amplitude wander over hours: held at one.
    const double length = std::hypot(m_oscCos, m_oscSin);
    m_oscCos /= length;
    m_oscSin /= length;
}

void BandStage::queueInterference()
{
    const int signal = static_cast<int>(std::lround(m_pitchHz));
    const int offset = m_conditions.interference->offsetHz;
    // Below what can sound, the station is heard as far above the tone instead.
    const bool below = signal + offset < ToneRenderer::kLowestPitchHz;
    m_interferenceSender->setPitch(below ? signal - offset : signal + offset);
    std::uniform_int_distribution<std::size_t> pick(0, kGroupCharacters.size() - 1);
    for (int i = 0; i < kGroupLength; ++i)
        m_interferenceSender->send(kGroupCharacters[pick(m_textRandom)]);
    m_interferenceSender->send(u' ');
}

void BandStage::addInterference(float *mix, std::size_t count, const float *gate)
{
    while (m_interference->queuedEnd() - m_interference->position() <
           static_cast<std::int64_t>(count))
        queueInterference();
    m_interference->render(m_scratch.data(), count);
    const auto level = static_cast<float>(m_interferenceLevel);
    for (std::size_t i = 0; i < count; ++i)
        mix[i] += level * m_scratch[i] * gate[i];
}

} // namespace keyloft::keying
