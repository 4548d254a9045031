#include "pulsesink.h"

#include "keying/tonestream.h"

#include <algorithm>
#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/rtclock.h>
#include <pulse/stream.h>
#include <pulse/thread-mainloop.h>
#include <pulse/timeval.h>

namespace keyloft::audio {

namespace {

// Holds the client library's lock for a scope. Callbacks run with it held already.
class LoopLock
{
public:
    explicit LoopLock(pa_threaded_mainloop *loop) : m_loop(loop)
    {
        pa_threaded_mainloop_lock(m_loop);
    }
    ~LoopLock() { pa_threaded_mainloop_unlock(m_loop); }
    LoopLock(const LoopLock &) = delete;
    LoopLock &operator=(const LoopLock &) = delete;

private:
    pa_threaded_mainloop *m_loop;
};

QString serverError(pa_context *context)
{
    return QString::fromUtf8(pa_strerror(pa_context_errno(context)));
}

} // namespace

PulseSink::PulseSink(keying::ToneStream &stream) : m_stream(stream) {}

PulseSink::~PulseSink()
{
    close();
}

QString PulseSink::open(const QString &clientName, const Buffering &buffering, int timeoutMs,
                        int takeOverAfterMs)
{
    m_takeOverAfterMs = std::max(takeOverAfterMs, 0);
    QString why = connect(clientName, buffering, timeoutMs);
    // A server that answers after all, too late, must not start feeding on the stream.
    if (!why.isEmpty())
        close();
    return why;
}

QString PulseSink::connect(const QString &clientName, const Buffering &buffering, int timeoutMs)
{
    m_loop = pa_threaded_mainloop_new();
    if (!m_loop)
        return QStringLiteral("the sound client could not start");
    pa_threaded_mainloop_set_name(m_loop, "keyloft sound");
    m_context =
        pa_context_new(pa_threaded_mainloop_get_api(m_loop), clientName.toUtf8().constData());
    if (!m_context)
        return QStringLiteral("the sound client could not start");
    pa_context_set_state_callback(m_context, &PulseSink::contextStateChanged, this);
    if (pa_threaded_mainloop_start(m_loop) < 0)
        return QStringLiteral("the sound client could not start");

    // One deadline for the connection and the stream together.
    const pa_usec_t deadline =
        pa_rtclock_now() + static_cast<pa_usec_t>(timeoutMs) * PA_USEC_PER_MSEC;
    LoopLock lock(m_loop);
    // No autospawn: a desktop without a sound server keeps none running behind its back.
    if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        return QStringLiteral("there is no audio output (no sound server: %1)")
            .arg(serverError(m_context));
    if (QString why = waitUntilReady(deadline, timeoutMs); !why.isEmpty())
        return why;

    const int rate = m_stream.sampleRate();
    const pa_sample_spec format{PA_SAMPLE_S16LE, static_cast<std::uint32_t>(rate), 1};
    const auto bytes = [rate](int ms) {
        return static_cast<std::uint32_t>(2LL * rate * ms / 1000);
    };
    pa_buffer_attr attributes;
    attributes.maxlength = static_cast<std::uint32_t>(-1);
    attributes.tlength = bytes(buffering.targetMs);
    attributes.prebuf = static_cast<std::uint32_t>(-1);
    attributes.minreq = bytes(buffering.requestMs);
    attributes.fragsize = static_cast<std::uint32_t>(-1);

    m_playback = pa_stream_new(m_context, "Morse", &format, nullptr);
    if (!m_playback)
        return QStringLiteral("the sound server refused a stream (%1)").arg(serverError(m_context));
    pa_stream_set_state_callback(m_playback, &PulseSink::streamStateChanged, this);
    pa_stream_set_write_callback(m_playback, &PulseSink::writeRequested, this);
    pa_stream_set_underflow_callback(m_playback, &PulseSink::underflowed, this);
    pa_stream_set_latency_update_callback(m_playback, &PulseSink::timingUpdated, this);
    // The stream's time 0 is the first sample it is given: the stream position now,
    // or where the clock stands at the first write (see writeRequested).
    m_startPosition = m_stream.position();
    const auto flags =
        static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_AUTO_TIMING_UPDATE);
    if (pa_stream_connect_playback(m_playback, nullptr, &attributes, flags, nullptr, nullptr) < 0)
        return QStringLiteral("the sound server refused a stream (%1)").arg(serverError(m_context));
    if (QString why = waitUntilReady(deadline, timeoutMs); !why.isEmpty())
        return why;

    if (const pa_buffer_attr *granted = pa_stream_get_buffer_attr(m_playback)) {
        m_grantedTargetMs = static_cast<int>(1000LL * granted->tlength / (2LL * rate));
        m_grantedRequestMs = static_cast<int>(1000LL * granted->minreq / (2LL * rate));
    }
    m_ready = true;
    return {};
}

// Waits, with the lock held, until the context (and the stream, once there is one)
// is ready, has failed, or the deadline (of open(), timeoutMs after its start) is past.
QString PulseSink::waitUntilReady(pa_usec_t deadline, int timeoutMs)
{
    bool timedOut = false;
    struct Alarm
    {
        pa_threaded_mainloop *loop;
        bool *timedOut;
    } alarm{m_loop, &timedOut};
    pa_time_event *timer = pa_context_rttime_new(
        m_context, deadline,
        [](pa_mainloop_api *, pa_time_event *, const struct timeval *, void *data) {
            auto *a = static_cast<Alarm *>(data);
            *a->timedOut = true;
            pa_threaded_mainloop_signal(a->loop, 0);
        },
        &alarm);
    QString why;
    for (;;) {
        const pa_context_state_t context = pa_context_get_state(m_context);
        if (!PA_CONTEXT_IS_GOOD(context)) {
            why = QStringLiteral("there is no audio output (no sound server: %1)")
                      .arg(serverError(m_context));
            break;
        }
        if (context == PA_CONTEXT_READY) {
            if (!m_playback)
                break;
            const pa_stream_state_t stream = pa_stream_get_state(m_playback);
            if (!PA_STREAM_IS_GOOD(stream)) {
                why = QStringLiteral("the sound server closed the stream (%1)")
                          .arg(serverError(m_context));
                break;
            }
            if (stream == PA_STREAM_READY)
                break;
        }
        if (timedOut) {
            why = QStringLiteral("the sound server did not answer within %1 ms").arg(timeoutMs);
            break;
        }
        pa_threaded_mainloop_wait(m_loop);
    }
    if (timer)
        pa_threaded_mainloop_get_api(m_loop)->time_free(timer);
    return why;
}

void PulseSink::contextStateChanged(pa_context *context, void *self)
{
    auto *sink = static_cast<PulseSink *>(self);
    pa_threaded_mainloop_signal(sink->m_loop, 0);
    if (sink->m_ready && !PA_CONTEXT_IS_GOOD(pa_context_get_state(context)))
        sink->lose(QStringLiteral("the sound server closed the audio stream (connection lost)"));
}

void PulseSink::streamStateChanged(pa_stream *stream, void *self)
{
    auto *sink = static_cast<PulseSink *>(self);
    pa_threaded_mainloop_signal(sink->m_loop, 0);
    if (sink->m_ready && !PA_STREAM_IS_GOOD(pa_stream_get_state(stream)))
        sink->lose(QStringLiteral("the sound server closed the audio stream"));
}

// The server has room for `bytes` more: it gets exactly that, rendered now, so the
// sound it holds stays at the target however late this thread was scheduled.
void PulseSink::writeRequested(pa_stream *stream, std::size_t bytes, void *self)
{
    auto *sink = static_cast<PulseSink *>(self);
    // A stream that kept time on the clock while the server was being reached is read
    // from here on: at once, or once the server shows that it plays.
    if (!sink->m_fed && sink->playsAlready(bytes))
        sink->takeOver();
    while (bytes >= 2) {
        void *data = nullptr;
        std::size_t size = bytes;
        if (pa_stream_begin_write(stream, &data, &size) < 0 || !data || size < 2)
            break;
        size -= size % 2;
        // The library's blocks are aligned for any sample type.
        auto *samples = static_cast<std::int16_t *>(data);
        if (sink->m_fed)
            sink->m_stream.read(samples, size / 2);
        else
            std::fill_n(samples, size / 2, std::int16_t{0});
        if (pa_stream_write(stream, data, size, nullptr, 0, PA_SEEK_RELATIVE) < 0)
            break;
        sink->m_written += static_cast<std::int64_t>(size / 2);
        bytes -= std::min(bytes, size);
    }
    sink->refreshTiming();
}

// Asks the server how far it has played, unless a question is still open; the answer
// comes to timingUpdated. The library asks by itself, but ever less often (up to
// every 1.5 s), and extrapolates in between by a rate fitted to past answers. A server
// that plays in large steps (PipeWire at a quantum of 8192) gets that rate wrong: the
// sound was reckoned 13 % slow, up to 400 ms behind, until the next answer. Asked at
// every request of the server, the reckoning follows its answers.
void PulseSink::refreshTiming()
{
    if (m_timingQuery) {
        if (pa_operation_get_state(m_timingQuery) == PA_OPERATION_RUNNING)
            return;
        pa_operation_unref(m_timingQuery);
    }
    m_timingQuery = pa_stream_update_timing_info(m_playback, nullptr, nullptr);
}

// Whether the server plays what it is given. It asks first for what it holds; what
// it asks for beyond that it has played. Counting requests rather than reading its
// clock: a suspended output's clock may still be reckoned on while nothing plays.
bool PulseSink::playsAlready(std::size_t requestedBytes)
{
    if (m_takeOverAfterMs == 0)
        return true;
    m_requested += static_cast<std::int64_t>(requestedBytes / 2);
    const pa_buffer_attr *granted = pa_stream_get_buffer_attr(m_playback);
    if (!granted)
        return false;
    const std::int64_t rate = m_stream.sampleRate();
    const std::int64_t held = granted->tlength / 2;
    return m_requested - held >= rate * m_takeOverAfterMs / 1000;
}

// The stream's position now is the next sample given to the server, which has been
// given m_written samples before it.
void PulseSink::takeOver()
{
    m_fed = true;
    m_startPosition = m_stream.switchToOutput() - m_written;
    if (onTakenOver)
        onTakenOver();
}

void PulseSink::underflowed(pa_stream *, void *self)
{
    ++static_cast<PulseSink *>(self)->m_underruns;
}

void PulseSink::timingUpdated(pa_stream *, void *self)
{
    static_cast<PulseSink *>(self)->notePlayed();
}

// The server's playback time of the stream, interpolated to now, is the sample
// being heard: it already counts what the device itself buffers.
void PulseSink::notePlayed()
{
    pa_usec_t heard = 0;
    // Before the take-over the stream's time is the clock's.
    if (!m_fed || !m_playback || pa_stream_get_time(m_playback, &heard) < 0)
        return;
    const pa_timing_info *info = pa_stream_get_timing_info(m_playback);
    if (!info)
        return;
    // The answer tells the time when the server gave it, on the system clock.
    timeval wallNow{};
    pa_gettimeofday(&wallNow);
    const auto age = std::chrono::microseconds(pa_timeval_diff(&wallNow, &info->timestamp));
    const auto at = keying::ToneStream::Clock::now() - age;
    const std::int64_t rate = m_stream.sampleRate();
    const auto usec = static_cast<std::int64_t>(heard);
    m_stream.notePlayed(
        m_startPosition + usec / 1'000'000 * rate + usec % 1'000'000 * rate / 1'000'000, at);
}

void PulseSink::lose(const QString &reason)
{
    if (m_lost)
        return;
    m_lost = true;
    if (onLost)
        onLost(reason);
}

// Callbacks are cut off first, under the lock; the loop thread is stopped before the
// context and the loop are freed, so nothing of ours runs during the teardown.
void PulseSink::close()
{
    if (!m_loop)
        return;
    {
        LoopLock lock(m_loop);
        m_ready = false;
        if (m_timingQuery) {
            pa_operation_cancel(m_timingQuery);
            pa_operation_unref(m_timingQuery);
            m_timingQuery = nullptr;
        }
        if (m_playback) {
            pa_stream_set_state_callback(m_playback, nullptr, nullptr);
            pa_stream_set_write_callback(m_playback, nullptr, nullptr);
            pa_stream_set_underflow_callback(m_playback, nullptr, nullptr);
            pa_stream_set_latency_update_callback(m_playback, nullptr, nullptr);
            if (PA_STREAM_IS_GOOD(pa_stream_get_state(m_playback)))
                pa_stream_disconnect(m_playback);
            pa_stream_unref(m_playback);
            m_playback = nullptr;
        }
        if (m_context) {
            pa_context_set_state_callback(m_context, nullptr, nullptr);
            pa_context_disconnect(m_context);
        }
    }
    pa_threaded_mainloop_stop(m_loop);
    if (m_context) {
        pa_context_unref(m_context);
        m_context = nullptr;
    }
    pa_threaded_mainloop_free(m_loop);
    m_loop = nullptr;
}

} // namespace keyloft::audio
