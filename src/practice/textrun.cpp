#include "textrun.h"

#include "keying/charactersender.h"
#include "runcontrol.h"
#include "runhost.h"

namespace keyloft::practice {

namespace {

// Only a to z: accented lower-case letters stay as they are and sound nothing.
char16_t upperAscii(char16_t ch)
{
    return ch >= u'a' && ch <= u'z' ? static_cast<char16_t>(ch - u'a' + u'A') : ch;
}

} // namespace

int textRunStart(int caret, int length)
{
    return caret >= 0 && caret < length ? caret : 0;
}

void sendTextCharacter(keying::CharacterSender &sender, QChar ch, RunRecord *record)
{
    const char16_t code = upperAscii(ch.unicode());
    // "!" takes away the pause after the next character.
    if (code == u'!') {
        sender.setGapsEnabled(false);
        return;
    }
    if (record) {
        sender.defer([record, code, gaps = sender.GapsEnabled()] { record->noteSend(code, gaps); });
    }
    sender.Send(code);
}

TextRun::TextRun(RunControl &control, RunHost &host, keying::CharacterSender &sender)
    : m_control(control), m_host(host), m_sender(sender)
{}

void TextRun::btnTextClick()
{
    m_control.execute([this] { run(); });
}

void TextRun::run()
{
    m_control.resetForStart();
    RunRecord &record = m_control.record();
    record.start(RunRecord::Kind::Text);
    const int length = m_host.textLength();
    if (length == 0)
        return;
    // A caret after the last character sends the whole text.
    if (const int start = textRunStart(m_host.selStart(), length); start != m_host.selStart())
        m_host.setSelStart(start);
    m_control.showBusy();
    m_host.setFileMenuEnabled(false);

    const int start = m_host.selStart();
    const int count = m_host.textLength() - start;
    for (int pos = start; pos < start + count; ++pos) {
        if (m_control.stopExitRequested())
            return;
        // Read afresh: the user may edit the text, or drop a file, during the run.
        if (pos >= m_host.textLength())
            break;
        const QChar ch = m_host.characterAt(pos);
        m_sender.defer([this, pos] {
            m_host.focusTextArea();
            m_host.setSelStart(pos);
            m_host.setSelLength(1);
        });
        sendTextCharacter(m_sender, ch, &record);
    }
    normalEnd();
}

void TextRun::normalEnd()
{
    m_host.setSendPanelEnabled(true);
    m_control.stopAction();
    m_host.setBusyLamp(false);
}

} // namespace keyloft::practice
