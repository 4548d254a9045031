/*
 * Runs a feed to its end inside one call, each character's work coming before its sound.
 */
#include "directkeyer.h"

namespace keyloft::keying {

void DirectKeyer::start(CharacterFeed &feed, std::function<void()> ended)
{
    while (std::optional<FedCharacter> character = feed.next()) {
        for (const auto &work : character->work)
            work();
        if (character->spokenBefore)
            m_sender.speak(*character->spokenBefore);
        // Send turns the flag back on, so it is set for each character.
        m_sender.setGapsEnabled(character->gapsEnabled);
        m_sender.Send(character->code);
    }
    ended();
}

} // namespace keyloft::keying
