// What long practice runs and long texts cost the window.
//
// - append cost: one character appended and shown as the random runs do it, with
//   100,000 characters in the text area against 1,000;
// - memory after a Letters run of ten hours on a virtual clock;
// - a Text run's cost per character sending the end of a 16 MiB text against a text
//   of 1,000 characters.
// Costs are the processor time of the GUI thread, so a busy machine skews them less.
#include "app/mainwindow/mainwindow.h"
#include "app/textarea/memoadapter.h"
#include "keying/virtualclock.h"

#include <QApplication>
#include <QFile>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <vector>

using namespace keyloft;
using Clock = std::chrono::steady_clock;

namespace {

// Processor time of this thread, in microseconds: unlike the wall clock, it does not
// count the time other processes of a busy machine take.
double threadMicroseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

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
        window.host().memo().appendText(QStringLiteral("abcde "));
    QApplication::processEvents();

    constexpr int appends = 2000;
    const double start = threadMicroseconds();
    for (int i = 0; i < appends; ++i) {
        practice::RunHost &host = window.host();
        host.appendText(i % 6 == 5 ? QStringLiteral(" ") : QStringLiteral("k"));
        host.setSelStart(host.textLength());
        host.setSelLength(1);
        // The run processes events after each element; the window repaints there.
        QApplication::processEvents();
    }
    return (threadMicroseconds() - start) / appends;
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
            window.session().btnStopClick();
        }
        // Only the time line's end matters; the record would grow with the run.
        if (clock.events().size() > 1000)
            clock.clear();
    };
    const auto start = Clock::now();
    window.session().btnLettersClick();
    const std::chrono::duration<double> took = Clock::now() - start;
    std::printf("ten simulated hours: %d characters in %.1f s\n", window.host().textLength(),
                took.count());
    std::printf("memory after 10 simulated hours: %.0f MiB\n", residentMiB());
}

// Microseconds per character of a Text run that sends the last 1,000 characters of
// a text of `size` characters, on a virtual clock.
double textRunMicroseconds(int size)
{
    keying::VirtualClock clock;
    app::MainWindow window(clock, &clock);
    window.show();
    const QString line = QStringLiteral("PARIS CQ TEST 73\r\n");
    QString text;
    text.reserve(size + line.size());
    while (text.size() < size)
        text += line;
    text.truncate(size);
    window.host().memo().setText(text);
    constexpr int sent = 1000;
    window.host().memo().setSelStart(size - sent);
    QApplication::processEvents();
    const double start = threadMicroseconds();
    window.session().btnTextClick();
    return (threadMicroseconds() - start) / sent;
}

// The least of three tries: what the code costs, without what other processes cost it.
template <typename Measure> double leastOfThree(Measure measure)
{
    return std::min({measure(), measure(), measure()});
}

void appendFigures()
{
    const double small = leastOfThree([] { return appendMicroseconds(1000); });
    const double large = leastOfThree([] { return appendMicroseconds(100000); });
    std::printf("append with 1k characters: %.1f us; with 100k: %.1f us\n", small, large);
    std::printf("append cost ratio 100k/1k: %.2f\n", large / small);
}

void textRunFigures()
{
    const double shortText = leastOfThree([] { return textRunMicroseconds(1000); });
    const double longText = leastOfThree([] { return textRunMicroseconds(16 * 1024 * 1024); });
    std::printf("text run per character with 1k characters: %.1f us; with 16M: %.1f us\n",
                shortText, longText);
    std::printf("text run cost per character 16M/1k: %.2f\n", longText / shortText);
}

} // namespace

// Usage: runs_bench [append | hours | text]   (all three without an argument)
int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const QString only = application.arguments().value(1);
    if (only.isEmpty() || only == QLatin1String("append"))
        appendFigures();
    if (only.isEmpty() || only == QLatin1String("hours"))
        tenHourRun();
    if (only.isEmpty() || only == QLatin1String("text"))
        textRunFigures();
    return 0;
}
