#include "textrun.h"

#include "keying/charactersender.h"
#include "runhost.h"

#include <algorithm>
#include <utility>

namespace keyloft::practice {

int textRunStart(int caret, int length)
{
    return caret >= 0 && caret < length ? caret : 0;
}

// Only a to z: accented lower-case letters stay as they are and sound nothing.
char16_t textRunCode(QChar ch)
{
    const char16_t code = ch.unicode();
    return code >= u'a' && code <= u'z' ? static_cast<char16_t>(code - u'a' + u'A') : code;
}

void sendTextCharacter(keying::CharacterSender &sender, QChar ch)
{
    const char16_t code = textRunCode(ch);
    // The join mark takes away the pause after the next character.
    if (code == kJoinMark) {
        sender.setGapsEnabled(false);
        return;
    }
    sender.Send(code);
}

TextRun::TextRun(RunControl &control, RunHost &host) : m_control(control), m_host(host) {}

void TextRun::btnTextClick()
{
    m_control.execute([this] { return start(); });
}

void TextRun::setHeadCopy(speech::SpeechRenderer *voice, const std::optional<HeadCopy> &headCopy,
                          int sampleRate)
{
    m_voice = voice;
    m_headCopy = headCopy;
    m_sampleRate = sampleRate;
}

QString TextRun::wordFrom(int position) const
{
    // A word longer than this is rendered when it ends, not ahead.
    constexpr int kLongestAhead = 64;
    QString word;
    const int end = std::min(m_host.textLength(), position + kLongestAhead);
    for (int i = position; i < end; ++i) {
        const QChar ch = m_host.characterAt(i);
        if (ch.isSpace())
            break;
        word += ch;
    }
    return word;
}

KeyedRun *TextRun::start()
{
    m_control.resetForStart();
    m_control.record().start(RunRecord::Kind::Text);
    const int length = m_host.textLength();
    if (length == 0)
        return nullptr;
    // A caret after the last character sends the whole text.
    if (const int start = textRunStart(m_host.selStart(), length); start != m_host.selStart())
        m_host.setSelStart(start);
    m_control.showBusy();
    m_host.setFileMenuEnabled(false);

    m_position = m_host.selStart();
    m_end = m_host.textLength();
    m_stopped = false;
    m_carried.clear();
    m_speaking.reset();
    if (m_voice && m_headCopy)
        m_speaking.emplace(*m_voice, *m_headCopy, m_sampleRate);
    // Read from the keying's thread from here on, as the text then stands.
    m_host.shareText(true);
    return this;
}

std::optional<keying::FedCharacter> TextRun::next()
{
    while (m_position < m_end) {
        if (m_control.stopRequest() == 1) {
            m_stopped = true;
            return std::nullopt;
        }
        // The user may have edited the text, or dropped a file, since the run began.
        if (m_position >= m_host.textLength())
            break;
        const int position = m_position++;
        const char16_t code = textRunCode(m_host.characterAt(position));
        m_carried.emplace_back([this, position] {
            m_host.focusTextArea();
            m_host.setSelStart(position);
            m_host.setSelLength(1);
        });
        if (code == kJoinMark) {
            m_control.setGapsEnabled(false);
            continue;
        }
        keying::FedCharacter fed{code, m_control.GapsEnabled(), std::exchange(m_carried, {})};
        if (m_speaking) {
            const QChar ch = m_host.characterAt(position);
            fed.spokenBefore = m_speaking->next(ch, ch.isSpace() ? QString() : wordFrom(position));
        }
        m_control.setGapsEnabled(true);
        fed.work.emplace_back(
            [this, code, gaps = fed.gapsEnabled] { m_control.record().noteSend(code, gaps); });
        return fed;
    }
    // The last word, when no break followed it: said after it, with nothing to sound.
    if (m_speaking) {
        std::optional<keying::SoundClip> last = m_speaking->end();
        m_speaking.reset();
        if (last)
            return keying::FedCharacter{0, true, {}, std::move(last)};
    }
    return std::nullopt;
}

void TextRun::ended()
{
    m_host.shareText(false);
    // A join mark at the end is selected like any character.
    for (const auto &work : std::exchange(m_carried, {}))
        work();
    if (m_stopped) {
        m_control.stopExit();
        return;
    }
    m_host.setSendPanelEnabled(true);
    m_control.stopAction();
    m_host.setBusyLamp(false);
}

} // namespace keyloft::practice
