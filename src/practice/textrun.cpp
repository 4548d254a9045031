#include "textrun.h"

#include "keying/morsesender.h"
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

TextRun::TextRun(RunControl &control, RunHost &host, keying::MorseSender &sender)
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
    if (m_host.selStart() > length - 1)
        m_host.setSelStart(0);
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
        const char16_t ch = upperAscii(m_host.characterAt(pos).unicode());
        m_host.focusTextArea();
        m_host.setSelStart(pos);
        m_host.setSelLength(1);
        // "!" sounds nothing; it runs the next character into the one after it.
        if (ch == u'!') {
            m_sender.setGapsEnabled(false);
        } else {
            record.noteSend(ch, m_sender.GapsEnabled());
            m_sender.Send(ch);
        }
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
