/*
 * Turns a text into a clip of samples: look among the kept clips, else let the synthesizer speak,
 * trim and level the result, resample it and keep it. Callers do this through render(), and a
 * background thread does the same for texts queued by prefetch(). Two locks divide the state:
 * m_voiceMutex covers the synthesizer and m_available, m_mutex the clips, the queue, the problem
 * text and the quit flag. Where both are needed, m_voiceMutex is taken first; the reverse order
 * could deadlock.
 */
#include "speechrenderer.h"

#include "resampler.h"
#include "synthesizer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace keyloft::speech {

namespace {

// What counts as sound: this share of the text's peak.
constexpr float kSoundThreshold = 0.02f;
// Kept of the synthesizer's silence before the first sound and after the last, so that
// a soft start or end is not cut, in milliseconds; faded over kFadeMs at the cuts.
constexpr int kBeforeMs = 10;
constexpr int kAfterMs = 30;
constexpr int kFadeMs = 5;

// The synthesizer's samples from the first sound to the last, faded in and out at the
// cuts and scaled to a peak of level, in -1..1.
std::vector<float> trimmed(const Synthesizer::Speech &speech, float level)
{
    const std::vector<std::int16_t> &raw = speech.samples;
    int peak = 0;
    for (const std::int16_t sample : raw)
        peak = std::max(peak, std::abs(int(sample)));
    // Empty or wholly silent input stops here, as the scale below divides by the peak.
    if (peak == 0)
        return {};
    const auto isSound = [peak](std::int16_t sample) {
        return float(std::abs(int(sample))) >= kSoundThreshold * float(peak);
    };
    const auto firstSound = std::find_if(raw.begin(), raw.end(), isSound) - raw.begin();
    // Turns the reverse position into a forward index: with the last sound at index 3 of 5, rend()
    // - it is 4, less 1 is 3.
    const auto lastSound = raw.rend() - std::find_if(raw.rbegin(), raw.rend(), isSound) - 1;
    const std::ptrdiff_t rate = speech.sampleRate;
    // At 16000 Hz the margins are 160 samples before and 480 after, clamped to what the
    // synthesizer gave.
    const std::ptrdiff_t from = std::max<std::ptrdiff_t>(0, firstSound - rate * kBeforeMs / 1000);
    const std::ptrdiff_t to =
        std::min<std::ptrdiff_t>(std::ssize(raw), lastSound + 1 + rate * kAfterMs / 1000);
    const float scale = level / float(peak);
    std::vector<float> samples;
    samples.reserve(static_cast<std::size_t>(to - from));
    for (std::ptrdiff_t i = from; i < to; ++i)
        samples.push_back(float(raw[static_cast<std::size_t>(i)]) * scale);
    // At most half the clip, so that the two fades never overlap; at 0 the loop, with its division
    // by fade, does not run.
    const auto fade = std::min<std::ptrdiff_t>(rate * kFadeMs / 1000, std::ssize(samples) / 2);
    for (std::ptrdiff_t i = 0; i < fade; ++i) {
        const auto gain = static_cast<float>(
            0.5 - 0.5 * std::cos(std::numbers::pi * (double(i) + 0.5) / double(fade)));
        samples[static_cast<std::size_t>(i)] *= gain;
        samples[samples.size() - 1 - static_cast<std::size_t>(i)] *= gain;
    }
    return samples;
}

} // namespace

// The thread starts in the initializer list and uses the other members at once, so m_prefetcher
// must stay the last one declared.
SpeechRenderer::SpeechRenderer(std::unique_ptr<Synthesizer> synthesizer)
    : m_synthesizer(std::move(synthesizer)), m_prefetcher([this] { prefetchLoop(); })
{}

SpeechRenderer::~SpeechRenderer()
{
    {
        // Set under the lock, so that the loop cannot miss it between testing its condition and
        // going to sleep.
        const std::lock_guard lock(m_mutex);
        m_quitting = true;
        m_wanted.clear();
    }
    m_wake.notify_all();
    m_prefetcher.join();
}

bool SpeechRenderer::isAvailable()
{
    const std::lock_guard voice(m_voiceMutex);
    // A failure is remembered too: load() is not tried again.
    if (!m_available) {
        const std::string problem =
            m_synthesizer ? m_synthesizer->load() : std::string("There is no voice");
        m_available = problem.empty();
        const std::lock_guard lock(m_mutex);
        m_problem = problem;
    }
    return *m_available;
}

std::string SpeechRenderer::problem() const
{
    const std::lock_guard lock(m_mutex);
    return m_problem;
}

std::shared_ptr<const SpeechRenderer::Samples> SpeechRenderer::kept(const Key &key)
{
    const std::lock_guard lock(m_mutex);
    const auto found = m_clips.find(key);
    return found == m_clips.end() ? nullptr : found->second;
}

std::shared_ptr<const SpeechRenderer::Samples> SpeechRenderer::render(const std::string &text,
                                                                      int sampleRate)
{
    const Key key{text, sampleRate};
    if (auto clip = kept(key))
        return clip;
    // isAvailable() takes m_voiceMutex itself, so it must return before the lock below.
    if (text.empty() || sampleRate <= 0 || !isAvailable())
        return std::make_shared<const Samples>();
    const std::lock_guard voice(m_voiceMutex);
    return renderLocked(key);
}

std::shared_ptr<const SpeechRenderer::Samples> SpeechRenderer::renderLocked(const Key &key)
{
    // The prefetcher may have rendered it while this waited for the voice.
    if (auto clip = kept(key))
        return clip;
    const Synthesizer::Speech speech = m_synthesizer->speak(key.first);
    const std::vector<float> sound = trimmed(speech, kLevel);
    auto clip = std::make_shared<const Samples>(resample(sound, speech.sampleRate, key.second));
    // Locked only now, so that lookups and prefetch() need not wait while the synthesizer speaks.
    const std::lock_guard lock(m_mutex);
    m_clips.emplace(key, clip);
    m_keptOrder.push_back(key);
    // Drops the clip rendered longest ago, however recently it was asked for; callers still
    // holding it keep it alive.
    if (m_keptOrder.size() > kKeptClips) {
        m_clips.erase(m_keptOrder.front());
        m_keptOrder.pop_front();
    }
    return clip;
}

void SpeechRenderer::prefetch(const std::string &text, int sampleRate)
{
    if (text.empty() || sampleRate <= 0)
        return;
    {
        const std::lock_guard lock(m_mutex);
        const Key key{text, sampleRate};
        // A text being rendered right now is in neither place and may be queued again;
        // renderLocked() then finds it kept.
        if (m_clips.contains(key) ||
            std::find(m_wanted.begin(), m_wanted.end(), key) != m_wanted.end())
            return;
        m_wanted.push_back(key);
    }
    m_wake.notify_one();
}

void SpeechRenderer::prefetchLoop()
{
    for (;;) {
        Key key;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_quitting || !m_wanted.empty(); });
            if (m_quitting)
                return;
            key = std::move(m_wanted.front());
            m_wanted.pop_front();
        }
        // Without a voice the text taken from the queue is simply dropped.
        if (isAvailable()) {
            const std::lock_guard voice(m_voiceMutex);
            renderLocked(key);
        }
    }
}

} // namespace keyloft::speech
