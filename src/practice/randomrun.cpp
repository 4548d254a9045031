#include "randomrun.h"

#include "keying/charactersender.h"
#include "runcontrol.h"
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

RandomRun::RandomRun(RunControl &control, RunHost &host, keying::CharacterSender &sender,
                     RandomSource &random)
    : m_control(control), m_host(host), m_sender(sender), m_random(random)
{}

void RandomRun::btnLettersClick()
{
    start(GroupDraw::Kind::Letters);
}

void RandomRun::btnNumbersClick()
{
    start(GroupDraw::Kind::Numbers);
}

void RandomRun::btnMixedClick()
{
    start(GroupDraw::Kind::Mixed);
}

void RandomRun::setAdaptiveWeights(std::optional<CharacterWeights> weights)
{
    m_weights = weights;
}

void RandomRun::start(GroupDraw::Kind kind)
{
    m_control.execute([this, kind] { run(GroupDraw(kind)); });
}

void RandomRun::run(GroupDraw draw)
{
    m_control.resetForStart();
    RunRecord &record = m_control.record();
    record.start(recordKind(draw.kind()));
    m_control.showBusy();
    m_host.focusTextArea();

    while (!m_control.groupExitRequested()) {
        for (int i = 0; i < GroupLength; ++i) {
            if (m_control.stopExitRequested())
                return;
            // The marks are read afresh for every character: a change applies at once.
            const char16_t code =
                draw.next(m_random, {m_host.punctuationChecked(), m_host.accentedChecked()},
                          m_weights ? &*m_weights : nullptr);
            const bool lower = draw.readsLowerCase() && m_host.lowerCaseChecked();
            appendAndShow(QString(QChar(lower ? lowerAscii(code) : code)));
            noteSend(record, code);
            m_sender.Send(code);
        }
        // No poll before the group's blank: a Stop during the fifth character still
        // lets the group end with its word break.
        appendAndShow(QStringLiteral(" "));
        noteSend(record, u' ');
        m_sender.Send(u' ');
    }
}

void RandomRun::appendAndShow(const QString &tail)
{
    // Written when its character begins to be keyed (see CharacterSender::defer).
    m_sender.defer([this, tail] {
        m_host.appendText(tail);
        // Caret after the last character; selecting from there scrolls the end into view.
        m_host.setSelStart(m_host.textLength());
        m_host.setSelLength(1);
    });
}

void RandomRun::noteSend(RunRecord &record, char16_t code)
{
    m_sender.defer([&record, code, gaps = m_sender.GapsEnabled()] { record.noteSend(code, gaps); });
}

} // namespace keyloft::practice
