#include "steppedkeyer.h"

#include "guithreadlink.h"

#include <utility>

namespace keyloft::keying {

void SteppedKeyer::start(CharacterFeed &feed, CharacterKeyer &keyer, std::function<void()> ended)
{
    postStep(feed, keyer, std::move(ended));
}

void SteppedKeyer::postStep(CharacterFeed &feed, CharacterKeyer &keyer, std::function<void()> ended)
{
    m_link.post([this, alive = m_alive, &feed, &keyer, ended = std::move(ended)]() mutable {
        if (*alive)
            step(feed, keyer, std::move(ended));
    });
}

void SteppedKeyer::step(CharacterFeed &feed, CharacterKeyer &keyer, std::function<void()> ended)
{
    std::optional<FedCharacter> character = feed.next();
    if (!character) {
        keyer.finish();
        if (ended)
            ended();
        return;
    }
    for (const auto &work : character->work)
        work();
    keyer.key(*character);
    postStep(feed, keyer, std::move(ended));
}

} // namespace keyloft::keying
