#include "soundtonepath.h"

#include "audioengine.h"
#include "keying/soundposition.h"

namespace keyloft::audio {

void SoundTonePath::PlayTone(int freqHz, int durationMs)
{
    if (durationMs > 0)
        wait(m_engine.queueTone(freqHz, durationMs));
}

void SoundTonePath::Sleep(int durationMs)
{
    if (durationMs > 0)
        wait(m_engine.queueSilence(durationMs));
}

void SoundTonePath::wait(std::int64_t end)
{
    if (!m_companion) {
        m_engine.waitForLead(end);
        return;
    }
    while (!m_engine.waitForLead(end, m_companion->nextDue()))
        m_companion->showDue();
}

} // namespace keyloft::audio
