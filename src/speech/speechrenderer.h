#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace keyloft::speech {

class Synthesizer;

// Texts spoken as samples on the keying's time line: at its rate, from the first sound
// to the last (the synthesizer's silence before and after is cut), with a peak of
// kLevel, the tones' own. Each text and rate is rendered once and kept (the last
// kKeptClips of them), so the same text is the same to the sample every time.
//
// Thread-safe: the keying asks on its thread, a window on its own; the synthesizer is
// used by one at a time. prefetch() renders on a thread of the renderer's own, so
// that the keying finds a word ready when its turn comes.
class SpeechRenderer
{
public:
    using Samples = std::vector<float>;

    static constexpr float kLevel = 0.5f;
    static constexpr std::size_t kKeptClips = 64;

    explicit SpeechRenderer(std::unique_ptr<Synthesizer> synthesizer);
    // Waits for a text being prefetched; drops those still waiting.
    ~SpeechRenderer();
    SpeechRenderer(const SpeechRenderer &) = delete;
    SpeechRenderer &operator=(const SpeechRenderer &) = delete;

    // Loads the synthesizer the first time; whether it can speak.
    bool isAvailable();
    // Why it cannot speak, in words for the user; empty when it can (or has not been
    // asked yet).
    std::string problem() const;

    // text spoken at sampleRate; empty for an empty text, or when the voice is missing.
    std::shared_ptr<const Samples> render(const std::string &text, int sampleRate);
    // Starts rendering text in the background and returns at once.
    void prefetch(const std::string &text, int sampleRate);

private:
    using Key = std::pair<std::string, int>;

    std::shared_ptr<const Samples> kept(const Key &key);
    // Renders and keeps key's clip unless it is kept already; the synthesizer's lock held.
    std::shared_ptr<const Samples> renderLocked(const Key &key);
    void prefetchLoop();

    std::unique_ptr<Synthesizer> m_synthesizer;
    // Held while the synthesizer is loaded or speaks.
    std::mutex m_voiceMutex;
    std::optional<bool> m_available;

    mutable std::mutex m_mutex;
    std::string m_problem;
    std::map<Key, std::shared_ptr<const Samples>> m_clips;
    std::deque<Key> m_keptOrder;
    std::deque<Key> m_wanted;
    std::condition_variable m_wake;
    bool m_quitting = false;
    std::thread m_prefetcher;
};

} // namespace keyloft::speech
