// What a long practice run costs the window, and how far the display runs ahead of
// the sound.
//
// - append cost: one character appended and shown as the random runs do it, with
//   100,000 characters in the text area against 1,000;
// - memory after a Letters run of ten hours on a virtual clock;
// - display lead: a Text run of the real window through the sound server, the gap
//   between a character being shown and its sound being heard. Needs a server; run
//   under scripts/with-pulse.sh.
#include "app/mainwindow.h"
#include "app/memoadapter.h"
#include "audio/audioengine.h"
#include "audio/toneoutput.h"
#include "keying/virtualclock.h"

#include <QApplication>
#include <QFile>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace keyloft;
using Clock = std::chrono::steady_clock;

namespace {

double residentMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').front().toDouble() / 1024;
    }
    return 0;
}

// Microseconds per character appended and shown, with `prefill` characters of
// groups in the text area beforehand.
double appendMicroseconds(int prefill)
{
    keying::VirtualClock clock;
    app::MainWindow window(clock, &clock);
    window.show();
    // Written group by group, as a run writes it.
    for (int written = 0; written < prefill; written += 6)
        window.memo().appendText(QStringLiteral("abcde "));
    QApplication::processEvents();

    constexpr int appends = 2000;
    const auto start = Clock::now();
    for (int i = 0; i < appends; ++i) {
        practice::RunHost &host = window;
        host.appendText(i % 6 == 5 ? QStringLiteral(" ") : QStringLiteral("k"));
        host.setSelStart(host.textLength());
        host.setSelLength(1);
        // The run processes events after each element; the window repaints there.
        QApplication::processEvents();
    }
    const std::chrono::duration<double, std::micro> took = Clock::now() - start;
    return took.count() / appends;
}

void tenHourRun()
{
    keying::VirtualClock clock;
    app::MainWindow window(clock, &clock);
    window.show();
    constexpr std::int64_t tenHoursMs = 10LL * 3600 * 1000;
    bool stopped = false;
    clock.onEvent = [&](const keying::KeyingEvent &event) {
        if (event.kind == keying::KeyingEvent::Kind::Events && clock.nowMs() >= tenHoursMs &&
            !stopped) {
            stopped = true;
            window.btnStopClick();
        }
        // Only the time line's end matters; the record would grow with the run.
        if (clock.events().size() > 1000)
            clock.clear();
    };
    const auto start = Clock::now();
    window.btnLettersClick();
    const std::chrono::duration<double> took = Clock::now() - start;
    std::printf("ten simulated hours: %d characters in %.1f s\n", window.textLength(),
                took.count());
    std::printf("memory after 10 simulated hours: %.0f MiB\n", residentMiB());
}

// Samples the engine's lead each time the sender lets the window handle events: the
// next character is shown right after the last of these points of a character.
class LeadSampler final : public keying::EventPump
{
public:
    LeadSampler(audio::AudioEngine &engine) : m_engine(engine) {}
    void setWindow(app::MainWindow *window) { m_window = window; }
    void processEvents() override
    {
        m_leads.push_back(m_engine.displayLeadMs());
        m_window->processEvents();
    }
    std::vector<int> leads() const { return m_leads; }

private:
    audio::AudioEngine &m_engine;
    app::MainWindow *m_window = nullptr;
    std::vector<int> m_leads;
};

void displayLead()
{
    audio::ToneOutput tones(audio::ToneOutput::Path::ToneService);
    if (!tones.isSounding()) {
        std::printf("display lead over sound: no sound server (run under with-pulse.sh)\n");
        return;
    }
    LeadSampler sampler(tones.engine());
    app::MainWindow window(tones.clock(), &sampler);
    sampler.setWindow(&window);
    window.show();
    window.setSpeedPosition(115); // 20 words per minute
    window.memo().setText(QStringLiteral("PARIS CQ TEST 73"));
    window.btnTextClick();
    std::vector<int> leads = sampler.leads();
    if (leads.empty())
        return;
    std::sort(leads.begin(), leads.end());
    std::printf("display lead over sound: %d ms (median of %zu; max %d ms)\n",
                leads[leads.size() / 2], leads.size(), leads.back());
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    const double small = appendMicroseconds(1000);
    const double large = appendMicroseconds(100000);
    std::printf("append with 1k characters: %.1f us; with 100k: %.1f us\n", small, large);
    std::printf("append cost ratio 100k/1k: %.2f\n", large / small);
    tenHourRun();
    displayLead();
    return 0;
}
