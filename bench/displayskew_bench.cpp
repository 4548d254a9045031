// How well the screen keeps step with the sound, measured from outside the program:
// the real main window sends through the real sound path, and a thread with a
// connection of its own to the X server reads the screen's pixels every millisecond.
//
// - display skew: for each character, when the X server holds the frame that shows
//   it (a Text run's highlight on it, a Letters run's glyph in its cell) against
//   when its first tone is heard (the sink's audible position); at three speeds;
// - control latency: a pitch change posted at random moments during a run; from when
//   the tone control takes the new value (and from when it was asked for: the sender
//   handles input only between elements) to when the first element queued after it
//   begins to be heard;
// - the lamp: when it turns lime against the run's first tone;
// - with --first-runs N, the same for the first run of N fresh starts of the sound.
//
// Needs an X server and a sound server: bench/display_bench.sh provides both.
#include "app/mainwindow/mainwindow.h"
#include "app/mainwindow/soundthread.h"
#include "app/textarea/memoadapter.h"
#include "audio/audioengine.h"
#include "audio/toneoutput.h"
#include "keying/codetable.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <map>
#include <mutex>
#include <thread>
#include <vector>
#include <xcb/xcb.h>

using namespace keyloft;
using Clock = std::chrono::steady_clock;

namespace {

// Notes, for each tone, where on the sound's time line it begins; forwards everything.
// The keying calls it on a thread of its own.
class ToneLog final : public keying::KeyingClock
{
public:
    ToneLog(keying::KeyingClock &inner, const keying::SoundPosition &sound)
        : m_inner(inner), m_sound(sound)
    {}
    struct Tone
    {
        int index; // the character of the text it belongs to, once known
        int freqHz;
        std::int64_t start;
        Clock::time_point queuedAt;
    };
    // Once the keying is done.
    std::vector<Tone> taken()
    {
        const std::lock_guard lock(m_mutex);
        return m_tones;
    }

    void PlayTone(int freqHz, int durationMs) override
    {
        {
            const std::lock_guard lock(m_mutex);
            m_tones.push_back({-1, freqHz, m_sound.queuedEnd(), Clock::now()});
        }
        m_inner.PlayTone(freqHz, durationMs);
    }
    void SpeakerOff() override { m_inner.SpeakerOff(); }
    void Sleep(int durationMs) override { m_inner.Sleep(durationMs); }

private:
    keying::KeyingClock &m_inner;
    const keying::SoundPosition &m_sound;
    std::mutex m_mutex;
    std::vector<Tone> m_tones;
};

// Gives each tone the index in `sent` of the character it belongs to: a character
// sounds one tone per element, a blank none.
void indexTones(std::vector<ToneLog::Tone> &tones, const QString &sent)
{
    std::size_t next = 0;
    for (int i = 0; i < sent.size() && next < tones.size(); ++i) {
        const keying::MorseCode code = keying::lookupMorse(sent.at(i).toUpper().unicode());
        if (code.kind != keying::MorseCode::Kind::Elements)
            continue;
        for (std::size_t e = 0; e < code.elements.size() && next < tones.size(); ++e)
            tones[next++].index = i;
    }
}

// Reads rectangles of the screen over and over and notes when each first shows what
// its test looks for; also samples the audible position, so that a sample position
// can be turned into the moment it was heard.
class ScreenWatcher
{
public:
    struct Cell
    {
        QRect rect; // root window coordinates
        std::function<bool(const std::uint32_t *pixels, int stride)> shows;
    };

    ScreenWatcher(std::vector<Cell> cells, const keying::SoundPosition &sound)
        : m_cells(std::move(cells)), m_seen(m_cells.size()), m_sound(sound)
    {
        m_connection = xcb_connect(nullptr, nullptr);
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        for (const Cell &cell : m_cells)
            m_bounds |= cell.rect;
        m_thread = std::thread([this] { watch(); });
    }
    ~ScreenWatcher()
    {
        m_stop = true;
        m_thread.join();
        xcb_disconnect(m_connection);
    }
    std::optional<Clock::time_point> seen(std::size_t cell) const
    {
        std::lock_guard lock(m_mutex);
        return m_seen.at(cell);
    }
    // When the sample at `position` was heard, from the samples taken.
    std::optional<Clock::time_point> heardAt(std::int64_t position) const
    {
        std::lock_guard lock(m_mutex);
        for (std::size_t i = 1; i < m_audible.size(); ++i) {
            if (m_audible[i].second >= position) {
                const auto [t0, p0] = m_audible[i - 1];
                const auto [t1, p1] = m_audible[i];
                if (p1 == p0)
                    return t1;
                return t0 + (t1 - t0) * (position - p0) / (p1 - p0);
            }
        }
        return std::nullopt;
    }

private:
    void watch()
    {
        while (!m_stop) {
            const auto cookie = xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_root,
                                              static_cast<std::int16_t>(m_bounds.x()),
                                              static_cast<std::int16_t>(m_bounds.y()),
                                              static_cast<std::uint16_t>(m_bounds.width()),
                                              static_cast<std::uint16_t>(m_bounds.height()), ~0u);
            xcb_get_image_reply_t *reply = xcb_get_image_reply(m_connection, cookie, nullptr);
            const Clock::time_point now = Clock::now();
            const std::int64_t heard = m_sound.audiblePosition();
            if (reply) {
                const auto *pixels =
                    reinterpret_cast<const std::uint32_t *>(xcb_get_image_data(reply));
                std::lock_guard lock(m_mutex);
                m_audible.emplace_back(now, heard);
                for (std::size_t i = 0; i < m_cells.size(); ++i) {
                    if (m_seen[i])
                        continue;
                    const QPoint at = m_cells[i].rect.topLeft() - m_bounds.topLeft();
                    const std::ptrdiff_t offset =
                        std::ptrdiff_t{at.y()} * m_bounds.width() + at.x();
                    if (m_cells[i].shows(pixels + offset, m_bounds.width()))
                        m_seen[i] = now;
                }
                std::free(reply);
            }
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    }

    std::vector<Cell> m_cells;
    std::vector<std::optional<Clock::time_point>> m_seen;
    std::vector<std::pair<Clock::time_point, std::int64_t>> m_audible;
    const keying::SoundPosition &m_sound;
    QRect m_bounds;
    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = 0;
    std::thread m_thread;
    std::atomic<bool> m_stop = false;
    mutable std::mutex m_mutex;
};

struct Figures
{
    std::vector<double> skewsMs;
    void add(double ms) { skewsMs.push_back(ms); }
    double median() const
    {
        if (skewsMs.empty())
            return 0;
        std::vector<double> sorted = skewsMs;
        std::sort(sorted.begin(), sorted.end());
        return sorted[sorted.size() / 2];
    }
    double largest() const
    {
        double worst = 0;
        for (double s : skewsMs)
            worst = std::max(worst, std::abs(s));
        return worst;
    }
};

double msBetween(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double, std::milli>(b - a).count();
}

struct Bench
{
    audio::ToneOutput &tones;
    audio::AudioEngine &engine;

    // One run of `button` at `speed` on `text` (for Text) or on an empty area
    // (Letters, stopped after `count` characters); adds each character's skew.
    void run(const QString &button, int speed, const QString &text, int count, Figures &skews,
             Figures &lamp, Figures *latency = nullptr, Figures *askedLatency = nullptr)
    {
        ToneLog log(tones.clock(), engine);
        app::MainWindow window(log);
        // Keyed on a thread of its own, as the program keys.
        const auto keying = app::keyOnThread(window, tones, log);
        window.values().setSpeedPosition(speed);
        window.values().setPitch(750);
        window.move(0, 0);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            std::fprintf(stderr, "the window was not shown\n");
        auto *memo = window.findChild<QPlainTextEdit *>(QStringLiteral("Memo"));
        const bool textRun = button == QLatin1String("btnText");
        window.host().memo().setText(textRun ? text : QString());
        window.host().memo().setSelStart(0);
        QApplication::processEvents();

        // Cells of the first line; a Letters run writes "abcde " groups into them.
        const QFontMetrics metrics(memo->font());
        const QColor highlight = memo->palette().color(QPalette::Active, QPalette::Highlight);
        std::vector<ScreenWatcher::Cell> cells;
        // The face is monospaced: cell i lies i advances right of the first. Only its
        // middle is watched, so that a neighbour's highlight cannot reach into it.
        const QRect first = memo->cursorRect(QTextCursor(memo->document()));
        const double advance = metrics.horizontalAdvance(QStringLiteral("MMMMMMMMMM")) / 10.0;
        for (int i = 0; i < count; ++i) {
            const QPoint topLeft =
                memo->viewport()->mapToGlobal(first.topLeft()) +
                QPoint(static_cast<int>(std::lround(i * advance + advance / 4)), 1);
            const QRect cell(topLeft,
                             QSize(std::max(static_cast<int>(advance / 2), 1), first.height() - 2));
            ScreenWatcher::Cell watched{cell, {}};
            if (textRun) {
                const std::uint32_t want = highlight.rgb() & 0xffffffu;
                watched.shows = [want, w = cell.width(), h = cell.height()](const std::uint32_t *p,
                                                                            int stride) {
                    for (int y = 0; y < h; ++y)
                        for (int x = 0; x < w; ++x)
                            if ((p[y * stride + x] & 0xffffffu) == want)
                                return true;
                    return false;
                };
            } else {
                // Dark pixels in two columns at least: a glyph, not the caret's line.
                watched.shows = [w = cell.width(), h = cell.height()](const std::uint32_t *p,
                                                                      int stride) {
                    int columns = 0;
                    for (int x = 0; x < w; ++x) {
                        for (int y = 0; y < h; ++y) {
                            if ((p[y * stride + x] & 0xffu) < 0x80) {
                                ++columns;
                                break;
                            }
                        }
                    }
                    return columns >= 2;
                };
            }
            cells.push_back(watched);
        }
        auto *lampWidget = window.findChild<QWidget *>(QStringLiteral("Shape1"));
        const QPoint lampAt = lampWidget->mapToGlobal(lampWidget->rect().center());
        cells.push_back({QRect(lampAt, QSize(1, 1)), [](const std::uint32_t *p, int) {
                             return (p[0] & 0xffffffu) == 0x00ff00u;
                         }});

        ScreenWatcher watcher(cells, engine);
        // Pitch changes at random moments, from another thread, processed as the user's
        // would be: between elements.
        // When each change was asked for, and when it reached the window's control.
        // With where the next element queued begins on the sound's time line.
        std::vector<std::pair<Clock::time_point, std::int64_t>> asked;
        std::vector<std::pair<Clock::time_point, std::int64_t>> changes;
        std::atomic<bool> changing = latency != nullptr;
        std::thread changer([&] {
            int pitch = 750;
            while (changing) {
                std::this_thread::sleep_for(
                    std::chrono::milliseconds(400 + QRandomGenerator::global()->bounded(500)));
                if (!changing)
                    break;
                pitch = pitch == 750 ? 800 : 750;
                QMetaObject::invokeMethod(&window, [&, pitch, when = Clock::now()] {
                    window.values().setPitch(pitch);
                    // The next element queued, whatever it is, takes the new value.
                    const std::int64_t next = engine.queuedEnd();
                    asked.emplace_back(when, next);
                    changes.emplace_back(Clock::now(), next);
                });
            }
        });
        QTimer stopper;
        if (!textRun) {
            QObject::connect(&stopper, &QTimer::timeout, &window, [&] {
                if (window.host().textLength() >= count)
                    QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("btnStop")),
                                      Qt::LeftButton);
            });
            stopper.start(5);
        }
        // The button returns at once; the run goes on until it ends.
        QTest::mouseClick(window.findChild<QPushButton *>(button), Qt::LeftButton);
        while (window.session().runs().isRunActive())
            QTest::qWait(5);
        stopper.stop();
        changing = false;
        changer.join();
        // The event loop runs meanwhile: the last changes are shown by its timer.
        const std::int64_t end = engine.queuedEnd();
        for (int waited = 0; engine.audiblePosition() < end && waited < 3000; waited += 5)
            QTest::qWait(5);
        QTest::qWait(200);
        std::vector<ToneLog::Tone> logged = log.taken();
        indexTones(logged, textRun ? text : window.session().lastRun().text());
        std::map<int, ToneLog::Tone> firstTone;
        for (const ToneLog::Tone &tone : logged)
            firstTone.emplace(tone.index, tone);
        for (int i = 0; i < count; ++i) {
            const auto start = firstTone.find(i);
            if (start == firstTone.end())
                continue; // a blank: nothing sounds
            const auto heard = watcher.heardAt(start->second.start);
            const auto shown = watcher.seen(static_cast<std::size_t>(i));
            if (heard && shown)
                skews.add(msBetween(*heard, *shown));
            if (qEnvironmentVariableIsSet("KEYLOFT_BENCH_VERBOSE"))
                std::printf(
                    "  %s %d: heard %s, shown %s, skew %.1f ms (queued %.1f ms before shown)\n",
                    qPrintable(button), i, heard ? "yes" : "no", shown ? "yes" : "no",
                    heard && shown ? msBetween(*heard, *shown) : 0.0,
                    shown ? msBetween(start->second.queuedAt, *shown) : 0.0);
        }
        if (!logged.empty()) {
            const auto heard = watcher.heardAt(logged.front().start);
            const auto shown = watcher.seen(cells.size() - 1);
            if (heard && shown)
                lamp.add(msBetween(*heard, *shown));
        }
        if (latency) {
            for (const auto &[when, next] : changes) {
                if (const auto heard = watcher.heardAt(next))
                    latency->add(msBetween(when, *heard));
            }
            for (const auto &[when, next] : asked) {
                if (const auto heard = watcher.heardAt(next))
                    askedLatency->add(msBetween(when, *heard));
            }
        }
    }
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    if (qEnvironmentVariableIsEmpty("DISPLAY") || qEnvironmentVariableIsEmpty("PULSE_SERVER")) {
        std::fprintf(stderr, "run through bench/display_bench.sh\n");
        return 2;
    }
    // --first-runs N: the first run of each of N fresh starts of the sound, begun as the
    // program begins it (in the background) and a moment later, as a user would.
    const QStringList arguments = QCoreApplication::arguments();
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--first-runs"));
        at >= 0 && at + 1 < arguments.size()) {
        const int starts = std::max(1, arguments.at(at + 1).toInt());
        Figures skews;
        Figures lamp;
        for (int i = 0; i < starts; ++i) {
            audio::ToneOutput fresh(audio::ToneOutput::Path::ToneService,
                                    audio::ToneOutput::Start::InBackground);
            QTest::qWait(1500);
            if (!fresh.isSounding()) {
                std::fprintf(stderr, "no sound server\n");
                return 1;
            }
            Bench{fresh, fresh.engine()}.run(QStringLiteral("btnText"), 100,
                                             QStringLiteral("PARIS CQ"), 8, skews, lamp);
        }
        std::printf("first run after start: display skew median %.1f ms, max %.1f ms "
                    "(%zu characters); lamp median %.1f ms, max %.1f ms (%d starts)\n",
                    skews.median(), skews.largest(), skews.skewsMs.size(), lamp.median(),
                    lamp.largest(), starts);
        return 0;
    }

    audio::ToneOutput tones(audio::ToneOutput::Path::ToneService);
    if (!tones.isSounding()) {
        std::fprintf(stderr, "no sound server\n");
        return 1;
    }
    audio::AudioEngine &engine = tones.engine();
    Bench bench{tones, engine};
    // The keying thread's lead, never less than two of the server's pieces.
    const int lead = std::max(app::kKeyingThreadLeadMs, 2 * engine.grantedRequestMs());
    std::printf("stream depth: %d ms (server %d ms + keying lead %d ms)\n",
                engine.grantedBufferMs() + lead, engine.grantedBufferMs(), lead);

    Figures all;
    Figures lamp;
    Figures latency;
    Figures askedLatency;
    const QString text = QStringLiteral("PARIS CQ TEST 73 MORSE");
    for (const int speed : {30, 100, 150}) {
        Figures skews;
        const int count = speed == 30 ? 8 : static_cast<int>(text.size());
        bench.run(QStringLiteral("btnText"), speed, text, count, skews, lamp);
        bench.run(QStringLiteral("btnLetters"), speed, text, speed == 30 ? 8 : 18, skews, lamp,
                  speed == 100 ? &latency : nullptr, speed == 100 ? &askedLatency : nullptr);
        std::printf("speed %d: display skew median %.1f ms, max %.1f ms (%zu characters)\n", speed,
                    skews.median(), skews.largest(), skews.skewsMs.size());
        for (double s : skews.skewsMs)
            all.add(s);
        std::fflush(stdout);
    }
    std::printf("lamp skew: median %.1f ms, max %.1f ms (%zu runs)\n", lamp.median(),
                lamp.largest(), lamp.skewsMs.size());
    std::printf("display skew: median %.0f ms, max %.0f ms\n", all.median(), all.largest());
    std::printf("control latency: %.0f ms (median; max %.0f ms, %zu changes)\n", latency.median(),
                latency.largest(), latency.skewsMs.size());
    // The sender takes input only between elements: an action waits for the element
    // being sent before the control changes.
    std::printf("from the user's action: %.0f ms (median; max %.0f ms)\n", askedLatency.median(),
                askedLatency.largest());
    return 0;
}
