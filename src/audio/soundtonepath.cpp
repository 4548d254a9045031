#include "soundtonepath.h"

#include "audioengine.h"

namespace keyloft::audio {

void SoundTonePath::PlayTone(int freqHz, int durationMs)
{
    if (durationMs > 0)
        m_engine.waitForLead(m_engine.queueTone(freqHz, durationMs));
}

void SoundTonePath::Sleep(int durationMs)
{
    if (durationMs > 0)
        m_engine.waitForLead(m_engine.queueSilence(durationMs));
}

} // namespace keyloft::audio
