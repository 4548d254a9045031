#pragma once

#include "fakehost.h"
#include "keying/dotlength.h"
#include "keying/morsesender.h"
#include "keying/sendercontrols.h"
#include "keying/virtualclock.h"
#include "practice/practicesession.h"
#include "scriptedpump.h"
#include "scriptedrandom.h"

#include <QString>

// The practice session as the window has it, over the real sender and a
// virtual clock at speed 100 (a 75 ms dot) and spacing 1, with a plain host, a
// scripted random source and a pump that plays the test's clicks.
struct RunRig
{
    struct Controls final : keyloft::keying::SenderControls
    {
        int speedPosition() const override { return 100; }
        int pitchHz() const override { return 750; }
        int spacingFactor() const override { return 1; }
    };
    static constexpr int DotMs = keyloft::keying::dotLengthAtSend(100);

    FakeHost host;
    Controls controls;
    ScriptedPump pump;
    keyloft::keying::VirtualClock clock{&pump};
    keyloft::practice::PracticeSession session{host, controls, clock, clock,
                                               std::make_unique<ScriptedRandom>()};
    ScriptedRandom &random = static_cast<ScriptedRandom &>(session.random());
    keyloft::practice::RunControl &control = session.runs();

    int tones = 0;          // tones sounded so far
    QList<int> caretAtTone; // the text area's SelStart as each tone began
    int closeDeferrals = 0; // close queries answered "a run is active, wait"
    bool closed = false;    // the window has really closed
    QString stateAtClose;   // host.state() when it did
    int afterRunCalls = 0;  // afterRun calls of close queries that keep the window open

    RunRig();

    // Schedules clicks, blank-separated. Each is "<action>@<n>" (at the first
    // processing point after the n-th tone) or "<action>#<n>" (once the text holds
    // n characters). Actions: stop, close, exit, titlebar (the window's own close
    // command), logoff (a close query after which the window stays open), text,
    // letters, numbers, mixed, lower (check Lower Case), punct, accented.
    void schedule(const QString &clicks);
    // Performs one action now, as a click dispatched by the event loop.
    void click(const QString &action);

    // The run's sound, read back (see morsedecoder.h).
    QString elements() const;
    QString heard() const;
    // The text positions that were selected while tones sounded, in order, each
    // once per stretch: "0 3" for a run that sounded positions 0 and 3.
    QString soundedPositions() const;
};
