#include "textrunsound.h"

#include "fakehost.h"
#include "keying/directkeyer.h"
#include "keyingtimeline.h"
#include "practice/runcontrol.h"
#include "practice/textrun.h"
#include "renderingclock.h"

namespace keyloft::exporting::test {

TextRunSound textRunSound(const QString &text, int caret, int speed, int pitch, int spacing,
                          int sampleRate)
{
    FakeHost host;
    host.textArea = text;
    host.setSelStart(caret);
    audio::test::FixedControls controls(speed, pitch, spacing);
    audio::test::NoEvents events;
    audio::test::RenderingClock clock(sampleRate);
    keying::DirectKeyer keyer(controls, clock, events);
    practice::RunControl control(host, keyer, clock, events);
    practice::TextRun run(control, host);
    run.btnTextClick();

    keying::ToneRenderer &renderer = clock.renderer();
    TextRunSound sound{clock.events(), {}};
    sound.samples.resize(static_cast<std::size_t>(renderer.queuedEnd() - renderer.position()));
    renderer.render(sound.samples.data(), sound.samples.size());
    return sound;
}

} // namespace keyloft::exporting::test
