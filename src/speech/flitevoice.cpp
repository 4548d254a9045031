#include "flitevoice.h"

#include <cstdlib>
#include <dlfcn.h>
#include <flite/flite.h>
#include <map>
#include <mutex>
#include <utility>

namespace keyloft::speech {

namespace {

// Any fixed seed: the noise of each text is drawn from the same start.
constexpr unsigned kBreathSeed = 1;

} // namespace

// flite's functions and the voice, from one library, loaded once for the program's
// life (flite keeps state of its own that is never torn down).
struct FliteVoice::Api
{
    cst_wave *(*textToWave)(const char *text, cst_voice *voice) = nullptr;
    void (*deleteWave)(cst_wave *wave) = nullptr;
    cst_voice *voice = nullptr;
    std::string error;
    // One text at a time through the voice, whichever FliteVoice asks: flite's voice
    // and rand() are shared by the whole program.
    std::mutex speaking;
};

FliteVoice::FliteVoice(std::string library, std::string registerName)
    : m_library(std::move(library)), m_registerName(std::move(registerName))
{}

std::string FliteVoice::load()
{
    // Each library is loaded and its voice made at most once, whoever asks. Never
    // destroyed: a voice may still speak on another thread as the program ends.
    static std::mutex mutex;
    static auto *loaded = new std::map<std::pair<std::string, std::string>, Api>;
    const std::lock_guard lock(mutex);
    auto [found, first] = loaded->try_emplace(std::make_pair(m_library, m_registerName));
    if (first) {
        Api &api = found->second;
        const auto missing = [](const std::string &what) {
            return "The voice cannot be loaded (" + what + "): install the package " +
                   std::string(kPackage) + " to hear it";
        };
        void *handle = dlopen(m_library.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            // NOLINTNEXTLINE(concurrency-mt-unsafe): loading is locked, as above.
            const char *why = dlerror();
            api.error = missing(why ? why : m_library);
        } else {
            // dlsym() on the voice's handle finds flite's own functions in the
            // libraries it brings.
            auto init = reinterpret_cast<int (*)()>(dlsym(handle, "flite_init"));
            auto makeVoice = reinterpret_cast<cst_voice *(*)(const char *)>(
                dlsym(handle, m_registerName.c_str()));
            api.textToWave = reinterpret_cast<cst_wave *(*)(const char *, cst_voice *)>(
                dlsym(handle, "flite_text_to_wave"));
            api.deleteWave = reinterpret_cast<void (*)(cst_wave *)>(dlsym(handle, "delete_wave"));
            if (!init || !makeVoice || !api.textToWave || !api.deleteWave) {
                api.error = missing(m_library + " lacks " + m_registerName);
            } else {
                init();
                api.voice = makeVoice(nullptr);
                if (api.voice == nullptr)
                    api.error = missing(m_registerName + " made no voice");
            }
        }
    }
    m_api = found->second.error.empty() ? &found->second : nullptr;
    return found->second.error;
}

Synthesizer::Speech FliteVoice::speak(const std::string &text)
{
    Speech speech;
    if (m_api == nullptr || text.empty())
        return speech;
    const std::lock_guard lock(m_api->speaking);
    std::srand(kBreathSeed);
    cst_wave *wave = m_api->textToWave(text.c_str(), m_api->voice);
    if (wave == nullptr)
        return speech;
    const int channels = wave->num_channels > 0 ? wave->num_channels : 1;
    speech.sampleRate = wave->sample_rate;
    speech.samples.reserve(static_cast<std::size_t>(wave->num_samples));
    // The first channel (the voice has one).
    for (int i = 0; i < wave->num_samples; ++i)
        speech.samples.push_back(wave->samples[static_cast<std::ptrdiff_t>(i) * channels]);
    m_api->deleteWave(wave);
    return speech;
}

} // namespace keyloft::speech
