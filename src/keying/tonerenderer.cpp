#include "tonerenderer.h"

#include "bandconditions.h"
#include "bandstage.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace keyloft::keying {

namespace {

// Raised-cosine step: 0 before the edge, 1 after it. Symmetric about the middle of
// the edge, so a rise and the same step turned into a fall `length` samples later
// cross half amplitude exactly `length` samples apart.
float rise(std::int64_t index, int edge)
{
    if (index < 0)
        return 0.0f;
    if (index >= edge)
        return 1.0f;
    const double x = (static_cast<double>(index) + 0.5) / edge;
    return static_cast<float>(0.5 - 0.5 * std::cos(std::numbers::pi * x));
}

// Two-sample polynomial correction at each jump of the square wave: keeps the
// harmonics above half the sample rate from folding back as audible whistles.
double polyBlep(double t, double dt)
{
    if (t < dt) {
        const double x = t / dt;
        return x + x - x * x - 1.0;
    }
    if (t > 1.0 - dt) {
        const double x = (t - 1.0) / dt;
        return x * x + x + x + 1.0;
    }
    return 0.0;
}

} // namespace

ToneRenderer::ToneRenderer(int sampleRate, double edgeMs)
    : m_sampleRate(std::max(sampleRate, 1)),
      m_edgeSamples(static_cast<int>(std::lround(std::max(edgeMs, 0.0) * m_sampleRate / 1000.0)))
{}

ToneRenderer::~ToneRenderer() = default;

void ToneRenderer::setConditions(const BandConditions &conditions)
{
    if (!conditions.altersSound()) {
        m_stage.reset();
        return;
    }
    const double pitch = m_stage ? m_stage->pitch() : 0.0;
    m_stage = std::make_unique<BandStage>(conditions, m_sampleRate);
    if (pitch > 0)
        m_stage->setPitch(pitch);
    else if (!m_queue.empty())
        m_stage->setPitch(m_queue.back().hz);
}

bool ToneRenderer::canSound(int freqHz) const
{
    return freqHz >= kLowestPitchHz && 2 * static_cast<std::int64_t>(freqHz) < m_sampleRate;
}

std::int64_t ToneRenderer::queuedEnd() const
{
    return std::max(m_queueEnd, m_position);
}

std::int64_t ToneRenderer::append(int durationMs, std::int64_t &start)
{
    start = queuedEnd();
    if (durationMs <= 0)
        return start;
    if (start != m_queueEnd) {
        // The queue ran dry: count milliseconds afresh from here.
        m_originSample = start;
        m_msSinceOrigin = 0;
    }
    m_msSinceOrigin += durationMs;
    // Round half up, in integers: exact for every rate and any length of run.
    m_queueEnd = m_originSample + (m_msSinceOrigin * m_sampleRate + 500) / 1000;
    return m_queueEnd;
}

std::int64_t ToneRenderer::appendTone(int freqHz, int durationMs)
{
    std::int64_t start = 0;
    const std::int64_t end = append(durationMs, start);
    if (end > start && canSound(freqHz)) {
        m_queue.push_back({static_cast<double>(freqHz), start, end - start});
        if (m_stage)
            m_stage->setPitch(freqHz);
    }
    return end;
}

std::int64_t ToneRenderer::appendSilence(int durationMs)
{
    std::int64_t start = 0;
    return append(durationMs, start);
}

std::int64_t ToneRenderer::appendSamples(std::int64_t length, std::int64_t &start)
{
    start = queuedEnd();
    if (length <= 0)
        return start;
    m_queueEnd = start + length;
    m_originSample = m_queueEnd;
    m_msSinceOrigin = 0;
    return m_queueEnd;
}

std::int64_t ToneRenderer::appendToneSamples(int freqHz, std::int64_t length)
{
    std::int64_t start = 0;
    const std::int64_t end = appendSamples(length, start);
    if (end > start && canSound(freqHz)) {
        m_queue.push_back({static_cast<double>(freqHz), start, end - start});
        if (m_stage)
            m_stage->setPitch(freqHz);
    }
    return end;
}

std::int64_t ToneRenderer::appendSilenceSamples(std::int64_t length)
{
    std::int64_t start = 0;
    return appendSamples(length, start);
}

std::int64_t ToneRenderer::appendClip(const SoundClip &clip)
{
    const std::int64_t start = queuedEnd();
    const std::int64_t length = clip.length();
    if (length <= 0)
        return start;
    if (start == m_queueEnd) {
        m_originSample += length;
    } else {
        m_originSample = start + length;
        m_msSinceOrigin = 0;
    }
    m_queueEnd = start + length;
    if (clip.soundLength() > 0)
        m_clipQueue.push_back({clip.samples, start + clip.lead, clip.throughBand});
    return m_queueEnd;
}

void ToneRenderer::setSquareWave(double hz, std::int64_t atSample)
{
    const double target = hz > 0 && 2 * hz < m_sampleRate ? hz : 0.0;
    if (atSample <= m_position && m_squareChanges.empty())
        m_squareTarget = target;
    else
        m_squareChanges.push_back({atSample, target});
}

void ToneRenderer::startVoice(const Segment &tone)
{
    // A tone that begins while the previous one at the same pitch is still falling
    // takes over its phase: back to back, the fall and the rise add up to a steady tone.
    double phase = 0;
    if (!m_voices.empty() && m_voices.back().hz == tone.hz)
        phase = m_voices.back().phase;
    const int edge = static_cast<int>(std::min<std::int64_t>(m_edgeSamples, tone.length));
    m_voices.push_back({tone.hz, phase, tone.start, tone.length, edge});
}

float ToneRenderer::toneSample()
{
    while (!m_queue.empty() && m_queue.front().start <= m_position) {
        startVoice(m_queue.front());
        m_queue.pop_front();
    }
    float value = 0.0f;
    for (Voice &voice : m_voices) {
        const std::int64_t index = m_position - voice.start;
        const float envelope = rise(index, voice.edge) - rise(index - voice.length, voice.edge);
        value += envelope * static_cast<float>(std::sin(2.0 * std::numbers::pi * voice.phase));
        voice.phase += voice.hz / m_sampleRate;
        voice.phase -= std::floor(voice.phase);
    }
    std::erase_if(m_voices, [this](const Voice &voice) {
        return m_position + 1 - voice.start >= voice.length + voice.edge;
    });
    return kToneLevel * value;
}

float ToneRenderer::squareSample()
{
    while (!m_squareChanges.empty() && m_squareChanges.front().at <= m_position) {
        m_squareTarget = m_squareChanges.front().hz;
        m_squareChanges.pop_front();
    }
    if (m_squareTarget > 0) {
        // The counter takes a new divisor at once; only switching on and off ramps.
        m_squareHz = m_squareTarget;
        m_squareGainStep = std::min(m_squareGainStep + 1, m_edgeSamples);
    } else if (m_squareGainStep > 0) {
        --m_squareGainStep;
    }
    if (m_squareGainStep == 0 && m_squareTarget <= 0) {
        m_squareHz = 0;
        m_squarePhase = 0;
        return 0.0f;
    }
    const double dt = m_squareHz / m_sampleRate;
    const double t = m_squarePhase;
    double value = t < 0.5 ? 1.0 : -1.0;
    value += polyBlep(t, dt);
    value -= polyBlep(std::fmod(t + 0.5, 1.0), dt);
    m_squarePhase += dt;
    m_squarePhase -= std::floor(m_squarePhase);
    const float gain =
        m_squareGainStep >= m_edgeSamples ? 1.0f : rise(m_squareGainStep, m_edgeSamples);
    return kSquareLevel * gain * static_cast<float>(value);
}

void ToneRenderer::updateClips()
{
    while (!m_clipQueue.empty() && m_clipQueue.front().start <= m_position) {
        m_clips.push_back(std::move(m_clipQueue.front()));
        m_clipQueue.pop_front();
    }
    std::erase_if(m_clips,
                  [this](const Clip &clip) { return m_position >= clip.end() + m_edgeSamples; });
}

float ToneRenderer::clipSample(bool throughBand) const
{
    float value = 0.0f;
    for (const Clip &clip : m_clips) {
        if (clip.throughBand == throughBand && m_position < clip.end())
            value += (*clip.samples)[static_cast<std::size_t>(m_position - clip.start)];
    }
    return value;
}

// The band fades out over an edge before a clip heard clear and back in after it, as
// a tone rises and falls.
float ToneRenderer::bandGain() const
{
    float gain = 1.0f;
    const auto follow = [this, &gain](const Clip &clip) {
        if (clip.throughBand)
            return;
        if (m_position >= clip.end())
            gain = std::min(gain, rise(m_position - clip.end(), m_edgeSamples));
        else if (m_position >= clip.start)
            gain = 0.0f;
        else
            gain =
                std::min(gain, 1.0f - rise(m_position - clip.start + m_edgeSamples, m_edgeSamples));
    };
    for (const Clip &clip : m_clips)
        follow(clip);
    if (!m_clipQueue.empty())
        follow(m_clipQueue.front());
    return gain;
}

void ToneRenderer::render(float *out, std::size_t count)
{
    if (m_stage) {
        renderThroughStage(out, count);
        return;
    }
    for (std::size_t i = 0; i < count; ++i) {
        out[i] = toneSample() + squareSample();
        if (hasClips()) {
            updateClips();
            out[i] += clipSample(true) + clipSample(false);
        }
        ++m_position;
    }
}

bool ToneRenderer::isBandOpen() const
{
    return !m_queue.empty() || !m_voices.empty() || m_queueEnd > m_position;
}

void ToneRenderer::renderThroughStage(float *out, std::size_t count)
{
    // The tones go through the stage a block at a time; the square wave, which the
    // band does not carry, is added after it.
    // A clip heard through the band goes in with the tones; one heard clear is added
    // after it, where the band has fallen silent.
    std::array<float, BandStage::kMaxBlock> square{};
    std::array<float, BandStage::kMaxBlock> clear{};
    std::array<float, BandStage::kMaxBlock> gain{};
    while (count > 0) {
        const std::size_t n = std::min(count, square.size());
        const bool open = isBandOpen();
        const bool clips = hasClips();
        for (std::size_t i = 0; i < n; ++i) {
            out[i] = toneSample();
            square[i] = squareSample();
            if (clips) {
                updateClips();
                out[i] += clipSample(true);
                clear[i] = clipSample(false);
                gain[i] = bandGain();
            }
            ++m_position;
        }
        m_stage->process(out, n, open);
        if (clips) {
            for (std::size_t i = 0; i < n; ++i)
                out[i] = out[i] * gain[i] + clear[i] + square[i];
        } else {
            for (std::size_t i = 0; i < n; ++i)
                out[i] += square[i];
        }
        out += n;
        count -= n;
    }
}

void ToneRenderer::render(std::int16_t *out, std::size_t count)
{
    std::array<float, 512> chunk{};
    while (count > 0) {
        const std::size_t n = std::min(count, chunk.size());
        render(chunk.data(), n);
        for (std::size_t i = 0; i < n; ++i) {
            const float scaled = std::clamp(chunk[i], -1.0f, 1.0f) * 32767.0f;
            out[i] = static_cast<std::int16_t>(std::lround(scaled));
        }
        out += n;
        count -= n;
    }
}

bool ToneRenderer::isSilentFor(std::int64_t count) const
{
    const std::int64_t end = m_position + count;
    return m_voices.empty() && !m_stage && m_squareTarget <= 0 && m_squareGainStep == 0 &&
           (m_squareChanges.empty() || m_squareChanges.front().at >= end) &&
           (m_queue.empty() || m_queue.front().start >= end);
}

void ToneRenderer::skip(std::int64_t count)
{
    // Silent stretches are jumped over; anything sounding is rendered into scratch,
    // which keeps phases and edges exactly where real output would have them.
    std::array<float, 512> scratch{};
    while (count > 0) {
        if (m_voices.empty() && m_clips.empty() && m_squareTarget <= 0 && m_squareGainStep == 0 &&
            !(m_stage && m_stage->isSounding())) {
            std::int64_t jump = count;
            if (!m_queue.empty())
                jump = std::min(jump, m_queue.front().start - m_position);
            if (!m_clipQueue.empty())
                jump = std::min(jump, m_clipQueue.front().start - m_position);
            if (!m_squareChanges.empty())
                jump = std::min(jump, m_squareChanges.front().at - m_position);
            if (jump > 0) {
                m_position += jump;
                count -= jump;
                continue;
            }
        }
        const auto n = static_cast<std::size_t>(std::min<std::int64_t>(count, scratch.size()));
        render(scratch.data(), n);
        count -= static_cast<std::int64_t>(n);
    }
}

} // namespace keyloft::keying
