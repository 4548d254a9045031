#pragma once

#include <QChar>
#include <QtGlobal>

namespace keyloft::keying {
class CharacterSender;
}

namespace keyloft::practice {

class RunControl;
class RunHost;
class RunRecord;

// Where a Text run begins in a text of `length` characters with the caret (or the
// start of the selection) at `caret`: there, or at the start when the caret lies after
// the last character.
int textRunStart(int caret, int length);

// Sends one character of the text as a Text run does: a to z as capitals, other
// characters as they are; "!" sounds nothing and runs the next two characters together.
// What sounds is noted in record, when given, as it is sent (see CharacterSender::defer).
void sendTextCharacter(keying::CharacterSender &sender, QChar ch, RunRecord *record = nullptr);

// The Text run: sends the text area from the caret (or the start of the selection)
// to the end, selecting each character while it sounds. Start and count are fixed
// at the start; every character is read from the text as it then stands, and noted
// in the run record as it is sent.
class TextRun
{
public:
    TextRun(RunControl &control, RunHost &host, keying::CharacterSender &sender);
    Q_DISABLE_COPY_MOVE(TextRun)

    // Text button.
    void btnTextClick();

private:
    void run();
    void normalEnd();

    RunControl &m_control;
    RunHost &m_host;
    keying::CharacterSender &m_sender;
};

} // namespace keyloft::practice
