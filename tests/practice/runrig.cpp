/*
 * Connects the session to the simulated clock, host and pump, and turns short action strings into
 * clicks. As the clock reports tones, the rig counts them and notes the caret; the pump compares
 * that count, or the text's length, with the scheduled triggers and plays the clicks while a run
 * is going on. The last functions read back what was sounded.
 */
#include "runrig.h"

#include "morsedecoder.h"

#include <QStringList>
#include <QTest>

using keyloft::keying::KeyingEvent;

RunRig::RunRig()
{
    // Each tone adds one count and one caret position together, so caretAtTone[i] belongs to tone
    // i + 1. The "@" triggers depend on this count, which is not reset between runs.
    clock.onEvent = [this](const KeyingEvent &e) {
        if (e.kind == KeyingEvent::Kind::Tone) {
            ++tones;
            caretAtTone << host.caret;
        }
    };
    // The window's close command: its close query defers the real close while a run
    // is active, and closes again once the run has returned.
    host.onClose = [this] {
        if (control.closeQuery([this] { host.closeWindow(); })) {
            ++closeDeferrals;
        } else {
            closed = true;
            stateAtClose = host.state();
        }
    };
    // A run that no scheduled click ends would go on forever, so Stop is pressed once at the
    // 200000th processing point and the pump reports an overrun.
    pump.setLimit(200000, [this] { control.btnStopClick(); });
}

void RunRig::click(const QString &action)
{
    if (action == u"stop")
        control.btnStopClick();
    else if (action == u"close")
        control.btnCloseClick();
    else if (action == u"exit")
        control.Exit1Click();
    else if (action == u"titlebar")
        host.closeWindow();
    else if (action == u"logoff")
        control.closeQuery([this] { ++afterRunCalls; });
    else if (action == u"text")
        session.btnTextClick();
    else if (action == u"letters")
        session.btnLettersClick();
    else if (action == u"numbers")
        session.btnNumbersClick();
    else if (action == u"mixed")
        session.btnMixedClick();
    else if (action == u"lower")
        host.lowerCase = true;
    else if (action == u"punct")
        host.punctuation = true;
    else if (action == u"accented")
        host.accented = true;
    else
        QTest::qFail(qPrintable(QStringLiteral("unknown click %1").arg(action)), __FILE__,
                     __LINE__);
}

void RunRig::schedule(const QString &clicks)
{
    // Skipping empty parts lets an empty string schedule nothing.
    const QStringList items = clicks.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString &item : items) {
        qsizetype mark = item.indexOf(QLatin1Char('@'));
        if (mark < 0)
            mark = item.indexOf(QLatin1Char('#'));
        if (mark < 0) {
            QTest::qFail(qPrintable(QStringLiteral("no trigger in %1").arg(item)), __FILE__,
                         __LINE__);
            return;
        }
        // For "stop@3" the mark is at 4, giving the action "stop" and n = 3.
        const QString action = item.left(mark);
        const int n = item.mid(mark + 1).toInt();
        std::function<bool()> when;
        // The tests use >= because the pump looks only at processing points, where the count may
        // already have passed n. The pump marks a step done, so it still fires once.
        if (item.at(mark) == u'@')
            when = [this, n] { return tones >= n; };
        else
            when = [this, n] { return host.textArea.size() >= n; };
        pump.at(std::move(when), [this, action] { click(action); });
    }
}

QString RunRig::elements() const
{
    return morsedecoder::elements(clock.events(), DotMs);
}

QString RunRig::heard() const
{
    return morsedecoder::heard(clock.events(), DotMs);
}

QString RunRig::soundedPositions() const
{
    QStringList out;
    for (qsizetype i = 0; i < caretAtTone.size(); ++i) {
        // Only neighbours are compared: carets 0, 0, 3 give "0 3", while a position returned to
        // later is listed again.
        if (i == 0 || caretAtTone[i] != caretAtTone[i - 1])
            out << QString::number(caretAtTone[i]);
    }
    return out.join(QLatin1Char(' '));
}
