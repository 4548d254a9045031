#pragma once

#include <QtGlobal>

namespace keyloft::keying {
class MorseSender;
}

namespace keyloft::practice {

class RunControl;
class RunHost;

// The Text run: sends the text area from the caret (or the start of the selection)
// to the end, selecting each character while it sounds. Start and count are fixed
// at the start; every character is read from the text as it then stands, and noted
// in the run record as it is sent.
class TextRun
{
public:
    TextRun(RunControl &control, RunHost &host, keying::MorseSender &sender);
    Q_DISABLE_COPY_MOVE(TextRun)

    // Text button.
    void btnTextClick();

private:
    void run();
    void normalEnd();

    RunControl &m_control;
    RunHost &m_host;
    keying::MorseSender &m_sender;
};

} // namespace keyloft::practice
