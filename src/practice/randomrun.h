#pragma once

#include "groupdraw.h"

#include <QtGlobal>

class QString;

namespace keyloft::keying {
class MorseSender;
}

namespace keyloft::practice {

class RandomSource;
class RunControl;
class RunHost;

// The random runs: endless groups of five drawn characters, each group followed by
// a blank, every character appended to the text area as it is sent and noted in the
// run record. The three handlers differ only in their GroupDraw.
class RandomRun
{
public:
    RandomRun(RunControl &control, RunHost &host, keying::MorseSender &sender,
              RandomSource &random);
    Q_DISABLE_COPY_MOVE(RandomRun)

    // Letters button: A to Z.
    void btnLettersClick();
    // Numbers button: 0 to 9.
    void btnNumbersClick();
    // Mixed button: letters and digits, seasoned with marks and accented capitals.
    void btnMixedClick();

    static constexpr int GroupLength = 5;

private:
    void start(GroupDraw::Kind kind);
    void run(GroupDraw draw);
    void appendAndShow(const QString &tail);

    RunControl &m_control;
    RunHost &m_host;
    keying::MorseSender &m_sender;
    RandomSource &m_random;
};

} // namespace keyloft::practice
