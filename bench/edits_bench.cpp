// Whether an edit of the text made a moment ahead of the sound is heard as made. The
// real main window sends a Text run of
//   THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG PARIS CQ
// (speed position 100, pitch 750) through the real sound path, composed as the program
// composes it, recorded from the null sink's monitor. When LAZY is a given time from
// being heard (0.3 s, 0.5 s, 1 s, 3 s), "MM " is put before it as a click and a paste
// would. The run handles as many characters as the text had at its start, so what
// must be heard is the edited text cut to that length:
//   THE QUICK BROWN FOX JUMPS OVER THE MM LAZY DOG PARIS
// An edit is heard as made when what the keying keyed reads so and the recording holds
// every one of its tones and gaps within 0.1 ms.
//
// Beside each run, a control: that text rendered beforehand into a WAV file and played
// with paplay through the same server, recorded and measured as the run is. A control
// that is not exact shows a fault of the server at that moment, not of the program.
//
// Run it under scripts/with-pulse.sh (or with-pipewire.sh) with a display; each
// distance runs N times (2 unless given):
//   ./scripts/with-pulse.sh xvfb-run -a ./build/bench/edits_bench [--runs N]
#include "app/mainwindow/mainwindow.h"
#include "app/mainwindow/soundthread.h"
#include "app/textarea/memoadapter.h"
#include "app/widgets/designfonts.h"
#include "audio/audioengine.h"
#include "audio/toneoutput.h"
#include "benchoptions.h"
#include "controlplayback.h"
#include "keying/dotlength.h"
#include "keying/morsesender.h"
#include "keying/virtualclock.h"
#include "keyinglog.h"
#include "keyingtimeline.h"
#include "monitorrecording.h"
#include "morsedecoder.h"
#include "recordedtiming.h"
#include "shell/settings.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <cstdio>
#include <optional>

using namespace keyloft;
using namespace keyloft::audio::test;

namespace {

constexpr int kSpeed = 100;
constexpr int kPitch = 750;
const QString kText = QStringLiteral("THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG PARIS CQ");
const QString kInsert = QStringLiteral("MM ");

// Notes where on the sound's time line the first tone was queued, and passes all on.
class FirstToneMark final : public keying::KeyingClock
{
public:
    FirstToneMark(keying::KeyingClock &inner, const keying::SoundPosition &sound)
        : m_inner(inner), m_sound(sound)
    {}
    void PlayTone(int freqHz, int durationMs) override
    {
        if (m_first < 0)
            m_first = m_sound.queuedEnd();
        m_inner.PlayTone(freqHz, durationMs);
    }
    void SpeakerOff() override { m_inner.SpeakerOff(); }
    void Sleep(int durationMs) override { m_inner.Sleep(durationMs); }
    // Samples; negative until the first tone.
    std::int64_t firstTone() const { return m_first; }

private:
    keying::KeyingClock &m_inner;
    const keying::SoundPosition &m_sound;
    std::atomic<std::int64_t> m_first = -1;
};

// Where the character at `index` of text begins, in ms after the first tone, as the
// main window keys it.
std::int64_t startOf(const QString &text, qsizetype index)
{
    FixedControls controls(kSpeed, kPitch, 1);
    NoEvents events;
    keying::VirtualClock clock;
    keying::MorseSender sender(controls, clock, events);
    sender.setGapsEnabled(true);
    for (qsizetype i = 0; i < index; ++i)
        sender.Send(text.at(i).unicode());
    return clock.nowMs();
}

struct EditResult
{
    bool heardAsMade = false;
    QString heard;
    double aheadMs = 0; // how far ahead of LAZY the edit was made, as measured
    bench::RecordedTiming timing;
};

EditResult editOnce(audio::ToneOutput &tones, int aheadMs, const QString &wavPath)
{
    EditResult result;
    audio::AudioEngine &engine = tones.engine();
    bench::KeyingLog log(tones.clock());
    FirstToneMark mark(log, engine);
    const qsizetype lazy = kText.indexOf(QStringLiteral("LAZY"));
    const std::int64_t lazyMs = startOf(kText, lazy);
    {
        app::MainWindow window(mark);
        const auto keying = app::keyOnThread(window, tones, mark);
        window.FormCreate(QString(), shell::Settings{});
        window.values().setSpeedPosition(kSpeed);
        window.values().setPitch(kPitch);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            std::fprintf(stderr, "the window was not shown\n");
        window.host().memo().setText(kText);
        window.host().memo().setSelStart(0);

        MonitorRecording recording(wavPath);
        if (!recording.start()) {
            result.heard = QStringLiteral("the recording did not start");
            return result;
        }
        QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("btnText")),
                          Qt::LeftButton);
        const double perMs = engine.sampleRate() / 1000.0;
        bool edited = false;
        QElapsedTimer overdue;
        overdue.start();
        while (window.session().runs().isRunActive() && overdue.elapsed() < 60'000) {
            if (!edited && mark.firstTone() >= 0) {
                const double heardMs =
                    static_cast<double>(engine.audiblePosition() - mark.firstTone()) / perMs;
                if (heardMs >= double(lazyMs - aheadMs)) {
                    // A click before LAZY and a paste, in one go, as the user's edit.
                    auto *memo = window.findChild<QPlainTextEdit *>(QStringLiteral("Memo"));
                    QTextCursor cursor = memo->textCursor();
                    cursor.setPosition(int(lazy));
                    memo->setTextCursor(cursor);
                    memo->insertPlainText(kInsert);
                    result.aheadMs = double(lazyMs) - heardMs;
                    edited = true;
                }
            }
            QTest::qWait(1);
        }
        engine.waitUntilHeard(std::chrono::seconds(5));
        QTest::qWait(300);
        recording.stop();
    }
    const QString expected = (kText.left(lazy) + kInsert + kText.mid(lazy)).left(kText.size());
    const int dotMs = keying::dotLengthAtSend(kSpeed);
    result.heard = morsedecoder::heard(log.events(), dotMs).trimmed();
    result.timing = bench::measureRecording(wavPath, log.events());
    result.heardAsMade = result.heard == expected && result.timing.exact;
    return result;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    app::installDesignFontFallbacks();
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const int runs = std::max(1, intOption(application.arguments(), QStringLiteral("--runs"), 2));
    if (const QString why = bench::whyWindowBenchCannotRun(); !why.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(why));
        return 2;
    }
    audio::ToneOutput tones(audio::ToneOutput::Path::ToneService);
    if (!tones.isSounding()) {
        std::fprintf(stderr, "no sound server\n");
        return 1;
    }
    const qsizetype lazy = kText.indexOf(QStringLiteral("LAZY"));
    const QString expected = (kText.left(lazy) + kInsert + kText.mid(lazy)).left(kText.size());
    std::printf("Text run at speed %d, pitch %d: \"%s\"; \"%s\" put before LAZY; to be heard: "
                "\"%s\"; %d runs each\n",
                kSpeed, kPitch, qPrintable(kText), qPrintable(kInsert.trimmed()),
                qPrintable(expected), runs);

    QTemporaryDir scratch;
    int made = 0;
    int total = 0;
    int controlsExact = 0;
    for (const int aheadMs : {300, 500, 1000, 3000}) {
        for (int i = 1; i <= runs; ++i) {
            const EditResult r =
                editOnce(tones, aheadMs, scratch.filePath(QStringLiteral("run-%1.wav").arg(total)));
            std::printf("edit %d ms ahead, run %d: %s (made %.0f ms ahead), heard \"%s\", "
                        "max error %.3f ms%s%s\n",
                        aheadMs, i, r.heardAsMade ? "heard as made" : "NOT heard as made",
                        r.aheadMs, qPrintable(r.heard), r.timing.maxErrorMs,
                        r.timing.note.isEmpty() ? "" : " - ", qPrintable(r.timing.note));
            made += r.heardAsMade ? 1 : 0;

            const QString controlPath =
                scratch.filePath(QStringLiteral("control-%1.wav").arg(total));
            const QString controlWav =
                scratch.filePath(QStringLiteral("control-run-%1.wav").arg(total));
            const std::vector<keying::KeyingEvent> sent =
                bench::renderControl(expected.toStdString(), kSpeed, kPitch, controlPath);
            const QString failure = bench::playControl(controlPath, controlWav);
            const bench::RecordedTiming c = failure.isEmpty()
                                                ? bench::measureRecording(controlWav, sent)
                                                : bench::RecordedTiming{false, 0, 0, failure};
            std::printf("edit %d ms ahead, control %d: %s, max error %.3f ms%s%s\n", aheadMs, i,
                        c.exact ? "exact" : "NOT exact", c.maxErrorMs,
                        c.note.isEmpty() ? "" : " - ", qPrintable(c.note));
            controlsExact += c.exact ? 1 : 0;
            ++total;
        }
    }
    std::printf("controls exact: %d of %d\n", controlsExact, total);
    std::printf("edits heard as made: %d of %d\n", made, total);
    return 0;
}
