#pragma once

#include "app/sound/nosoundnotice.h"
#include "audio/audioengine.h"

namespace keyloft::app {

// Tells the notice what the engine says of the sound from now on, and at once if it
// has lost the sound already. Header only: the program links the audio engine, the
// window library does not.
inline void followSoundNews(audio::AudioEngine &engine, NoSoundNotice &notice)
{
    // The engine speaks from the sound client's thread: queued over to the notice's.
    QObject::connect(&engine, &audio::AudioEngine::soundUnavailable, &notice,
                     &NoSoundNotice::soundLost, Qt::QueuedConnection);
    QObject::connect(&engine, &audio::AudioEngine::soundRestored, &notice,
                     &NoSoundNotice::soundBack, Qt::QueuedConnection);
    if (const QString reason = engine.unavailableReason(); !reason.isEmpty())
        notice.soundLost(reason);
}

} // namespace keyloft::app
