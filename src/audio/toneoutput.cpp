#include "toneoutput.h"

#include "audioengine.h"
#include "keying/emulatedspeaker.h"
#include "keying/porttonepath.h"
#include "soundtonepath.h"
#include "speakeradapter.h"

#include <optional>

namespace keyloft::audio {

struct ToneOutput::Parts
{
    AudioEngine engine;
    // One of the two paths is built.
    std::optional<SoundTonePath> service;
    keying::EmulatedSpeaker speaker;
    keying::SystemTicks ticks;
    std::optional<keying::PortTonePath> ports;
    std::optional<SpeakerAdapter> adapter;
    keying::KeyingClock *clock = nullptr;
    // Standard timing's path, beside either of them.
    SoundTonePath standard{engine};
};

ToneOutput::ToneOutput(Path path, Start start) : m_parts(std::make_unique<Parts>())
{
    Parts &parts = *m_parts;
    if (start == Start::Waiting)
        parts.engine.start();
    else
        parts.engine.startInBackground();
    if (path == Path::ToneService) {
        parts.clock = &parts.service.emplace(parts.engine);
    } else {
        parts.adapter.emplace(parts.speaker, parts.engine);
        parts.clock = &parts.ports.emplace(parts.speaker, parts.ticks);
    }
}

ToneOutput::~ToneOutput()
{
    // The speaker falls silent before the engine goes.
    if (m_parts->ports)
        m_parts->ports->SpeakerOff();
}

keying::KeyingClock &ToneOutput::clock()
{
    return *m_parts->clock;
}

keying::SampleClock &ToneOutput::sampleClock()
{
    return m_parts->standard;
}

AudioEngine &ToneOutput::engine()
{
    return m_parts->engine;
}

keying::SoundPosition *ToneOutput::soundPosition()
{
    return m_parts->service ? &m_parts->engine : nullptr;
}

void ToneOutput::setKeyingLeadMs(std::optional<int> leadMs)
{
    if (m_parts->service)
        m_parts->service->setKeyingLeadMs(leadMs);
}

bool ToneOutput::isSounding() const
{
    return m_parts->engine.isSounding();
}

} // namespace keyloft::audio
