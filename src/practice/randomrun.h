#pragma once

#include "characterweights.h"
#include "groupdraw.h"

#include <QtGlobal>
#include <optional>

class QString;

namespace keyloft::keying {
class CharacterSender;
}

namespace keyloft::practice {

class RandomSource;
class RunControl;
class RunHost;
class RunRecord;

// The random runs: endless groups of five drawn characters, each group followed by
// a blank, every character appended to the text area as it is sent and noted in the
// run record. The three handlers differ only in their GroupDraw.
class RandomRun
{
public:
    RandomRun(RunControl &control, RunHost &host, keying::CharacterSender &sender,
              RandomSource &random);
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
    const std::optional<CharacterWeights> &adaptiveWeights() const { return m_weights; }

    static constexpr int GroupLength = 5;

private:
    void start(GroupDraw::Kind kind);
    void run(GroupDraw draw);
    void appendAndShow(const QString &tail);
    void noteSend(RunRecord &record, char16_t code);

    RunControl &m_control;
    RunHost &m_host;
    keying::CharacterSender &m_sender;
    RandomSource &m_random;
    std::optional<CharacterWeights> m_weights;
};

} // namespace keyloft::practice
