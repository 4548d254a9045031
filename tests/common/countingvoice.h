#pragma once

#include "speech/speechrenderer.h"
#include "speech/synthesizer.h"

#include <memory>
#include <string>
#include <vector>

// A voice for tests that says each text as 10 ms of steady sound a character, at
// 16 kHz (30 ms at the time line's 48 kHz), or that is missing.
class CountingVoice final : public keyloft::speech::Synthesizer
{
public:
    static constexpr std::int64_t kSamplesPerCharacter = 480; // at 48 kHz

    explicit CountingVoice(bool missing = false) : m_missing(missing) {}
    std::string load() override { return m_missing ? "there is no voice here" : ""; }
    Speech speak(const std::string &text) override
    {
        return {std::vector<std::int16_t>(160 * text.size(), 8000), 16000};
    }

    static std::shared_ptr<keyloft::speech::SpeechRenderer> renderer(bool missing = false)
    {
        return std::make_shared<keyloft::speech::SpeechRenderer>(
            std::make_unique<CountingVoice>(missing));
    }

private:
    bool m_missing;
};
