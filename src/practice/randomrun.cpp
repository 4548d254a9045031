#include "randomrun.h"

#include "runhost.h"

#include <QString>
#include <utility>

namespace keyloft::practice {

namespace {

// Only A to Z: digits, marks and the accented capitals are written as drawn.
char16_t lowerAscii(char16_t ch)
{
    return ch >= u'A' && ch <= u'Z' ? static_cast<char16_t>(ch - u'A' + u'a') : ch;
}

RunRecord::Kind recordKind(GroupDraw::Kind kind)
{
    switch (kind) {
    case GroupDraw::Kind::Letters:
        return RunRecord::Kind::Letters;
    case GroupDraw::Kind::Numbers:
        return RunRecord::Kind::Numbers;
    case GroupDraw::Kind::Mixed:
        break;
    }
    return RunRecord::Kind::Mixed;
}

} // namespace

RandomRun::RandomRun(RunControl &control, RunHost &host, RandomSource &random)
    : m_control(control), m_host(host), m_random(random)
{}

void RandomRun::btnLettersClick()
{
    m_control.execute([this] { return start(GroupDraw::Kind::Letters); });
}

void RandomRun::btnNumbersClick()
{
    m_control.execute([this] { return start(GroupDraw::Kind::Numbers); });
}

void RandomRun::btnMixedClick()
{
    m_control.execute([this] { return start(GroupDraw::Kind::Mixed); });
}

void RandomRun::setAdaptiveWeights(std::optional<CharacterWeights> weights)
{
    const std::lock_guard lock(m_weightsMutex);
    m_weights = weights;
}

std::optional<CharacterWeights> RandomRun::adaptiveWeights() const
{
    const std::lock_guard lock(m_weightsMutex);
    return m_weights;
}

KeyedRun *RandomRun::start(GroupDraw::Kind kind)
{
    m_control.resetForStart();
    m_control.record().start(recordKind(kind));
    m_control.showBusy();
    m_host.focusTextArea();
    m_draw = GroupDraw(kind);
    m_inGroup = 0;
    return this;
}

std::optional<keying::FedCharacter> RandomRun::next()
{
    // No poll before the group's blank: a Stop during the fifth character still lets
    // the group end with its word break.
    if (m_inGroup == GroupLength) {
        m_inGroup = 0;
        return character(u' ', QStringLiteral(" "));
    }
    if (m_control.stopRequest() != 0) {
        m_exit = m_inGroup == 0 ? Exit::Group : Exit::Stop;
        return std::nullopt;
    }
    ++m_inGroup;
    // The marks and weights are read afresh for every character: a change applies at once.
    const GroupDraw::Options marks{m_host.punctuationChecked(), m_host.accentedChecked()};
    char16_t code = 0;
    {
        const std::lock_guard lock(m_weightsMutex);
        code = m_draw.next(m_random, marks, m_weights ? &*m_weights : nullptr);
    }
    const bool lower = m_draw.readsLowerCase() && m_host.lowerCaseChecked();
    return character(code, QString(QChar(lower ? lowerAscii(code) : code)));
}

keying::FedCharacter RandomRun::character(char16_t code, const QString &shown)
{
    keying::FedCharacter fed{code, m_control.GapsEnabled(), {}};
    m_control.setGapsEnabled(true);
    // Written when its character begins to sound.
    fed.work.emplace_back([this, shown] {
        m_host.appendText(shown);
        // Caret after the last character; selecting from there scrolls the end into view.
        m_host.setSelStart(m_host.textLength());
        m_host.setSelLength(1);
    });
    fed.work.emplace_back(
        [this, code, gaps = fed.gapsEnabled] { m_control.record().noteSend(code, gaps); });
    return fed;
}

void RandomRun::ended()
{
    if (m_exit == Exit::Group)
        m_control.groupExit();
    else
        m_control.stopExit();
}

} // namespace keyloft::practice
