#pragma once

#include "headcopy.h"
#include "runcontrol.h"

#include <QChar>
#include <QtGlobal>
#include <functional>
#include <optional>
#include <vector>

namespace keyloft::keying {
class CharacterSender;
}

namespace keyloft::speech {
class SpeechRenderer;
}

namespace keyloft::practice {

class RunHost;

// Where a Text run begins in a text of `length` characters with the caret (or the
// start of the selection) at `caret`: there, or at the start when the caret lies after
// the last character.
int textRunStart(int caret, int length);

// The mark that sounds nothing and joins the next two characters into one sign.
constexpr char16_t kJoinMark = u'!';
// The code a Text run sends for a character of the text: a to z as capitals, every
// other character as it is.
char16_t textRunCode(QChar ch);

// Sends one character of the text as a Text run does (see textRunCode); the join mark
// sounds nothing and runs the next two characters together.
void sendTextCharacter(keying::CharacterSender &sender, QChar ch);

// The Text run: sends the text area from the caret (or the start of the selection)
// to the end, selecting each character while it sounds. Start and count are fixed
// at the start; every character is read from the text as it stands when the keying
// asks for it, and noted in the run record as it sounds. So an edit at or after the
// next position is heard as made, and one before it shifts the text under the run.
class TextRun final : public KeyedRun
{
public:
    TextRun(RunControl &control, RunHost &host);
    Q_DISABLE_COPY_MOVE(TextRun)

    // Text button.
    void btnTextClick();
    // Head copy for the runs started from now on (none: the default): each word spoken
    // by voice after it has sounded, rendered at sampleRate, the rate of the clock the
    // runs are keyed on. voice must outlive the runs.
    void setHeadCopy(speech::SpeechRenderer *voice, const std::optional<HeadCopy> &headCopy,
                     int sampleRate);

    // KeyedRun
    std::optional<keying::FedCharacter> next() override;
    void ended() override;

private:
    KeyedRun *start();
    // The word from position on, as far as the text holds it now.
    QString wordFrom(int position) const;

    RunControl &m_control;
    RunHost &m_host;

    // The run being keyed, from its start to its end.
    int m_position = 0;
    int m_end = 0;
    bool m_stopped = false;
    speech::SpeechRenderer *m_voice = nullptr;
    std::optional<HeadCopy> m_headCopy;
    int m_sampleRate = 0;
    // The head copy of the run being keyed, on the keying's thread.
    std::optional<HeadCopyVoice> m_speaking;
    // The selection of join marks, shown with the character they join.
    std::vector<std::function<void()>> m_carried;
};

} // namespace keyloft::practice
