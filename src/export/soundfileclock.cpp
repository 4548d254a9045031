#include "soundfileclock.h"

#include "soundfilewriter.h"

#include <algorithm>

namespace keyloft::exporting {

SoundFileClock::SoundFileClock(SoundFileWriter &writer)
    : m_writer(writer), m_renderer(writer.sampleRate())
{}

void SoundFileClock::PlayTone(int freqHz, int durationMs)
{
    m_renderer.appendTone(freqHz, durationMs);
}

void SoundFileClock::Sleep(int durationMs)
{
    m_renderer.appendSilence(durationMs);
}

void SoundFileClock::playToneSamples(int freqHz, std::int64_t samples)
{
    m_renderer.appendToneSamples(freqHz, samples);
}

void SoundFileClock::keepSilenceSamples(std::int64_t samples)
{
    m_renderer.appendSilenceSamples(samples);
}

bool SoundFileClock::writeQueued(std::int64_t maxSamples)
{
    const auto count =
        static_cast<std::size_t>(std::clamp<std::int64_t>(queuedSamples(), 0, maxSamples));
    if (count == 0)
        return true;
    m_buffer.resize(count);
    m_renderer.render(m_buffer.data(), count);
    return m_writer.write(m_buffer.data(), count);
}

} // namespace keyloft::exporting
