#include "runrecord.h"

#include "keying/codetable.h"

namespace keyloft::practice {

bool RunRecord::joinsNext(qsizetype pos) const
{
    return pos >= 0 && pos < m_joinsNext.size() && m_joinsNext.at(pos);
}

void RunRecord::start(Kind kind)
{
    m_kind = kind;
    m_text.clear();
    m_joinsNext.clear();
    m_characters = 0;
    m_joinPending = false;
}

void RunRecord::noteSend(char16_t code, bool gapsEnabled)
{
    switch (keying::lookupMorse(code).kind) {
    case keying::MorseCode::Kind::Silent:
        // No sound and no pause: a pending join still joins across it.
        return;
    case keying::MorseCode::Kind::WordBreak:
        // With the gaps off the sender skips the word gap as well: nothing sounds.
        if (!gapsEnabled)
            return;
        m_joinPending = false;
        if (m_text.isEmpty() || m_text.back() == u' ')
            return;
        m_text += u' ';
        m_joinsNext.append(false);
        return;
    case keying::MorseCode::Kind::Elements:
        break;
    }
    if (m_joinPending)
        m_joinsNext.back() = true;
    m_text += QChar(code);
    m_joinsNext.append(false);
    ++m_characters;
    // The letter gap after this character is skipped: it runs into the next one.
    m_joinPending = !gapsEnabled;
}

} // namespace keyloft::practice
