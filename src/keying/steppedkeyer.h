#pragma once

#include "characterfeed.h"

#include <functional>
#include <memory>

namespace keyloft::keying {

class GuiThreadLink;

// Keys feeds on the window thread, one character each time its event loop comes round
// (posted through the link), so that what the window does between two characters is
// done there and never in a loop nested in the keying. For clocks that only record
// (the tests' virtual clock), whose calls return at once.
class SteppedKeyer final : public FeedKeyer
{
public:
    // link: the window thread's event loop; it must outlive this.
    explicit SteppedKeyer(GuiThreadLink &link) : m_link(link) {}
    // A feed under way is asked for nothing more; its ended is not called.
    ~SteppedKeyer() override { *m_alive = false; }
    SteppedKeyer(const SteppedKeyer &) = delete;
    SteppedKeyer &operator=(const SteppedKeyer &) = delete;

    // Window thread. The first character is keyed once the event loop comes round.
    void start(CharacterFeed &feed, CharacterKeyer &keyer, std::function<void()> ended) override;

private:
    // Keys the feed's next character, or ends it.
    void step(CharacterFeed &feed, CharacterKeyer &keyer, std::function<void()> ended);
    void postStep(CharacterFeed &feed, CharacterKeyer &keyer, std::function<void()> ended);

    GuiThreadLink &m_link;
    // Tells a step posted to the window thread whether this is still there.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace keyloft::keying
