#pragma once

#include "characterweights.h"
#include "groupdraw.h"
#include "runcontrol.h"

#include <QtGlobal>
#include <mutex>
#include <optional>

class QString;

namespace keyloft::practice {

class RandomSource;
class RunHost;

// The random runs: endless groups of five drawn characters, each group followed by
// a blank, every character appended to the text area as it sounds and noted in the
// run record. The three handlers differ only in their GroupDraw. Each character is
// drawn when the keying asks for it, on the keying's thread, from the options as they
// then stand.
class RandomRun final : public KeyedRun
{
public:
    RandomRun(RunControl &control, RunHost &host, RandomSource &random);
    Q_DISABLE_COPY_MOVE(RandomRun)

    // Letters button: A to Z.
    void btnLettersClick();
    // Numbers button: 0 to 9.
    void btnNumbersClick();
    // Mixed button: letters and digits, seasoned with marks and accented capitals.
    void btnMixedClick();

    // Adaptive practice: with weights, every letter and digit is drawn by them (see
    // GroupDraw::next); without (the default), the draws are the plain ones. Read for
    // every character, so a change applies from the next one.
    void setAdaptiveWeights(std::optional<CharacterWeights> weights);
    std::optional<CharacterWeights> adaptiveWeights() const;

    // KeyedRun
    std::optional<keying::FedCharacter> next() override;
    void ended() override;

    static constexpr int GroupLength = 5;

private:
    enum class Exit
    {
        Stop,
        Group
    };
    KeyedRun *start(GroupDraw::Kind kind);
    keying::FedCharacter character(char16_t code, const QString &shown);

    RunControl &m_control;
    RunHost &m_host;
    RandomSource &m_random;
    mutable std::mutex m_weightsMutex;
    std::optional<CharacterWeights> m_weights;

    // The run being keyed, from its start to its end.
    GroupDraw m_draw{GroupDraw::Kind::Letters};
    int m_inGroup = 0;
    Exit m_exit = Exit::Stop;
};

} // namespace keyloft::practice
