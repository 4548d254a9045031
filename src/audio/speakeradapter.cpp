#include "speakeradapter.h"

#include "audioengine.h"
#include "keying/emulatedspeaker.h"

namespace keyloft::audio {

SpeakerAdapter::SpeakerAdapter(keying::EmulatedSpeaker &speaker, AudioEngine &engine)
    : m_speaker(speaker), m_engine(engine)
{
    m_speaker.onSoundChanged = [this](double hz) { m_engine.setSquareWave(hz); };
    // Whatever sounds already is heard from now on.
    m_engine.setSquareWave(m_speaker.soundingHz());
}

SpeakerAdapter::~SpeakerAdapter()
{
    m_speaker.onSoundChanged = nullptr;
    m_engine.setSquareWave(0);
}

} // namespace keyloft::audio
