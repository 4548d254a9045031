#pragma once

#include "soundclip.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace keyloft::keying {

// One character a run gives the keying: its code, whether its gaps are kept (false
// after a joining mark), and the run's own work for it (showing it, noting it). The
// work is done on the window thread when the character begins to sound, and never for
// a character that is not keyed.
struct FedCharacter
{
    char16_t code = 0;
    bool gapsEnabled = true;
    std::vector<std::function<void()>> work;
    // Sounded before the character: the word the run has just sounded, spoken (see
    // MorseSender::speak). Its lead counts from that word's last tone.
    std::optional<SoundClip> spokenBefore = std::nullopt;
};

// A run as the keying sees it: asked for its next character once the one before has
// been keyed, so that what it reads (the text, the options, the stop request) is read
// when that character's turn comes.
class CharacterFeed
{
public:
    virtual ~CharacterFeed() = default;
    // On the keying's thread. Empty: the run has ended.
    virtual std::optional<FedCharacter> next() = 0;
};

// Keys the characters of a feed, one at a time, on the thread that keys the feed: the
// runs' Morse at the window's controls, or a lesson's standard timing.
class CharacterKeyer
{
public:
    virtual ~CharacterKeyer() = default;

    // Sounds the character with the gap before it; returns once it is keyed.
    virtual void key(const FedCharacter &character) = 0;
    // The feed has ended: keys what its end still asks for (a closing gap).
    virtual void finish() {}
};

// Keys feeds, each character with the character keyer its start gives.
class FeedKeyer
{
public:
    virtual ~FeedKeyer() = default;

    // Keys what feed gives with keyer until it ends, then keyer.finish(), then calls
    // ended on the window thread, after the work of every character keyed. Returns at
    // once: the keying goes on elsewhere, or later on the window thread. One feed at a
    // time; feed and keyer must live until ended.
    virtual void start(CharacterFeed &feed, CharacterKeyer &keyer, std::function<void()> ended) = 0;
};

// Keys runs: asks a feed for characters until it ends.
class RunKeyer
{
public:
    virtual ~RunKeyer() = default;

    // Keys what feed gives until it ends, then calls ended on the window thread, after
    // the work of every character keyed. A keyer with a thread of its own returns at
    // once; one that keys as it is called returns after ended. One feed at a time; it
    // must live until ended.
    virtual void start(CharacterFeed &feed, std::function<void()> ended) = 0;
    // The speed control changed: the rest of the character sounding takes the new
    // dot length.
    virtual void SpeedTChange() = 0;
    // One dot unit in milliseconds (see dotlength.h); 0 until a character or a speed
    // change.
    virtual std::int32_t DotLength() const = 0;
};

} // namespace keyloft::keying
