#include "stationmix.h"

#include "bandstage.h"

#include <algorithm>
#include <cmath>

namespace keyloft::keying {

void SegmentRecorder::playToneSamples(int, std::int64_t samples)
{
    if (samples > 0)
        m_segments.push_back({true, samples});
}

void SegmentRecorder::keepSilenceSamples(std::int64_t samples)
{
    if (samples > 0)
        m_segments.push_back({false, samples});
}

std::vector<KeyedSegment> SegmentRecorder::take()
{
    std::vector<KeyedSegment> taken;
    taken.swap(m_segments);
    return taken;
}

std::int64_t lengthOf(std::span<const KeyedSegment> segments)
{
    std::int64_t length = 0;
    for (const KeyedSegment &segment : segments)
        length += segment.length;
    return length;
}

StationMix::StationMix(int sampleRate, const std::vector<Station> &stations,
                       const BandConditions &conditions, int receiverPitchHz)
    : m_sampleRate(std::max(sampleRate, 1)), m_scratch(BandStage::kMaxBlock),
      m_air(BandStage::kMaxBlock), m_local(BandStage::kMaxBlock)
{
    double peak = 0;
    for (const Station &station : stations) {
        auto voice = std::make_unique<Voice>(m_sampleRate);
        voice->onAir = station.onAir;
        m_stations.push_back(std::move(voice));
        peak += ToneRenderer::kToneLevel * std::max(station.maxGain, 0.0);
    }
    if (conditions.altersSound()) {
        // The stage scales what goes through it; the local stations take the same scale.
        m_stage = std::make_unique<BandStage>(conditions, m_sampleRate,
                                              std::max(peak, BandStage::kSingleTonePeak));
        m_stage->setPitch(receiverPitchHz);
        m_scale = m_stage->mixScale();
    } else if (peak > 0) {
        m_scale = std::min(1.0, BandStage::kHeadroom / peak);
    }
}

StationMix::~StationMix() = default;

std::int64_t StationMix::place(int station, std::int64_t start, int pitchHz, double gain,
                               std::span<const KeyedSegment> segments)
{
    Voice &voice = *m_stations.at(static_cast<std::size_t>(station));
    ToneRenderer &renderer = voice.renderer;
    start = std::max(start, renderer.queuedEnd());
    renderer.appendSilenceSamples(start - renderer.queuedEnd());
    voice.changes.push_back({start, gain});
    for (const KeyedSegment &segment : segments) {
        if (segment.tone)
            renderer.appendToneSamples(pitchHz, segment.length);
        else
            renderer.appendSilenceSamples(segment.length);
    }
    return start;
}

std::int64_t StationMix::queuedEnd() const
{
    std::int64_t end = m_position;
    for (const auto &voice : m_stations)
        end = std::max(end, voice->renderer.queuedEnd());
    return end;
}

void StationMix::renderBlock(std::size_t count)
{
    std::fill_n(m_air.begin(), count, 0.0);
    std::fill_n(m_local.begin(), count, 0.0);
    bool anyLocal = false;
    for (const auto &voice : m_stations) {
        // Most of the time most callers are silent: nothing to add.
        if (voice->renderer.isSilentFor(static_cast<std::int64_t>(count))) {
            voice->renderer.skip(static_cast<std::int64_t>(count));
            const std::int64_t end = m_position + static_cast<std::int64_t>(count);
            while (!voice->changes.empty() && voice->changes.front().at < end) {
                voice->gain = voice->changes.front().gain;
                voice->changes.pop_front();
            }
            continue;
        }
        voice->renderer.render(m_scratch.data(), count);
        double *sum = voice->onAir ? m_air.data() : m_local.data();
        anyLocal = anyLocal || !voice->onAir;
        // A transmission's gain holds from its first sample; the one before has rung
        // out by then, for every text ends in a gap longer than a tone's fall.
        std::size_t i = 0;
        while (i < count) {
            std::size_t next = count;
            if (!voice->changes.empty()) {
                const std::int64_t at = voice->changes.front().at - m_position;
                const auto here = static_cast<std::int64_t>(i);
                if (at <= here) {
                    voice->gain = voice->changes.front().gain;
                    voice->changes.pop_front();
                    continue;
                }
                next = static_cast<std::size_t>(
                    std::min<std::int64_t>(at, static_cast<std::int64_t>(count)));
            }
            if (voice->gain != 0) {
                for (; i < next; ++i)
                    sum[i] += voice->gain * static_cast<double>(m_scratch[i]);
            }
            i = next;
        }
    }
    if (m_stage) {
        // The band takes its block as float: the sum goes in once, whole.
        for (std::size_t i = 0; i < count; ++i)
            m_scratch[i] = static_cast<float>(m_air[i]);
        m_stage->process(m_scratch.data(), count, m_bandOpen);
        for (std::size_t i = 0; i < count; ++i)
            m_air[i] = static_cast<double>(m_scratch[i]) + (anyLocal ? m_scale * m_local[i] : 0.0);
    } else {
        for (std::size_t i = 0; i < count; ++i)
            m_air[i] = m_scale * (m_air[i] + m_local[i]);
    }
    m_position += static_cast<std::int64_t>(count);
}

void StationMix::render(float *out, std::size_t count)
{
    while (count > 0) {
        const std::size_t n = std::min(count, BandStage::kMaxBlock);
        renderBlock(n);
        for (std::size_t i = 0; i < n; ++i)
            out[i] = static_cast<float>(m_air[i]);
        out += n;
        count -= n;
    }
}

void StationMix::render(std::int16_t *out, std::size_t count)
{
    while (count > 0) {
        const std::size_t n = std::min(count, BandStage::kMaxBlock);
        renderBlock(n);
        // Rounded once, from the sum.
        for (std::size_t i = 0; i < n; ++i)
            out[i] =
                static_cast<std::int16_t>(std::lround(std::clamp(m_air[i], -1.0, 1.0) * 32767.0));
        out += n;
        count -= n;
    }
}

} // namespace keyloft::keying
