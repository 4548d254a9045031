#pragma once

#include "synthesizer.h"

#include <string>

namespace keyloft::speech {

// flite's US English voice "slt" (CMU's licence, free like Keyloft's own), loaded from
// the system's shared libraries when first used rather than linked: a system without
// them runs Keyloft all the same, and load() says what is missing.
//
// flite draws the voice's breath noise from the C library's rand(); it is seeded
// afresh before each text, so that a text always sounds the same (nothing else in
// Keyloft calls rand()). Not thread-safe: one text at a time (SpeechRenderer sees to it).
class FliteVoice final : public Synthesizer
{
public:
    static constexpr const char *kLibrary = "libflite_cmu_us_slt.so.1";
    static constexpr const char *kRegister = "register_cmu_us_slt";
    // The Debian package that holds the library.
    static constexpr const char *kPackage = "libflite1";

    // library: the voice's shared library, which brings flite with it; registerName:
    // the function in it that makes the voice.
    explicit FliteVoice(std::string library = kLibrary, std::string registerName = kRegister);

    std::string load() override;
    Speech speak(const std::string &text) override;

private:
    struct Api;

    const std::string m_library;
    const std::string m_registerName;
    Api *m_api = nullptr;
};

} // namespace keyloft::speech
