#pragma once

#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>

struct pa_context;
struct pa_operation;
struct pa_stream;
struct pa_threaded_mainloop;

namespace keyloft::keying {
class ToneStream;
}

namespace keyloft::audio {

// A playback stream on the sound server (PulseAudio, or PipeWire's Pulse service)
// fed from a ToneStream whenever the server asks for more: 16-bit mono, on the
// client library's own thread. It reports to the stream where the sound is heard,
// from the server's timing, and counts the server's underruns. Shows nothing, logs
// nothing and never throws: failures come back as text.
class PulseSink final
{
public:
    struct Buffering
    {
        // How much sound the server is asked to hold, in ms: what rides out a busy
        // machine on the client's side.
        int targetMs = 250;
        // The least the server asks for at a time, in ms: fewer, larger requests
        // cost less processor time; the keying's lead must exceed it.
        int requestMs = 40;
    };

    // The stream must outlive the sink.
    explicit PulseSink(keying::ToneStream &stream);
    ~PulseSink();
    PulseSink(const PulseSink &) = delete;
    PulseSink &operator=(const PulseSink &) = delete;

    // Connects to the default server and output and starts playing what the stream
    // renders from its current position on; a stream that runs on the clock is taken
    // off it when the server first asks for sound, or, with takeOverAfterMs, once the
    // server has played that much silence: a server that takes a stream but plays
    // nothing (a suspended output) leaves the stream on the clock. Blocks for at most
    // timeoutMs in all. Returns why it failed, or an empty text; after a failure the
    // sink is closed. Call once, on any thread.
    QString open(const QString &clientName, const Buffering &buffering, int timeoutMs = 5000,
                 int takeOverAfterMs = 0);

    // What the server granted, in ms (0 before open() succeeded). Any thread.
    int grantedTargetMs() const { return m_grantedTargetMs.load(); }
    int grantedRequestMs() const { return m_grantedRequestMs.load(); }
    // Times the server ran out of sound to play since open().
    int underruns() const { return m_underruns.load(); }

    // Called once, on the client library's thread, when the server or the stream is
    // lost after open() succeeded; the argument says why.
    std::function<void(const QString &reason)> onLost;
    // Called once, on the client library's thread, when the sink has taken the stream
    // off the clock (it may come before open() returns).
    std::function<void()> onTakenOver;

private:
    static void contextStateChanged(pa_context *context, void *self);
    static void streamStateChanged(pa_stream *stream, void *self);
    static void writeRequested(pa_stream *stream, std::size_t bytes, void *self);
    static void underflowed(pa_stream *stream, void *self);
    static void timingUpdated(pa_stream *stream, void *self);

    QString connect(const QString &clientName, const Buffering &buffering, int timeoutMs);
    void notePlayed();
    void refreshTiming();
    bool playsAlready(std::size_t requestedBytes);
    void takeOver();
    void lose(const QString &reason);
    QString waitUntilReady(std::uint64_t deadline, int timeoutMs);
    void close();

    keying::ToneStream &m_stream;
    pa_threaded_mainloop *m_loop = nullptr;
    pa_context *m_context = nullptr;
    pa_stream *m_playback = nullptr;
    pa_operation *m_timingQuery = nullptr; // the last question of how far it has played
    std::int64_t m_startPosition = 0;      // stream position of the server stream's first sample
    std::int64_t m_written = 0;            // samples given to the server
    std::int64_t m_requested = 0;          // samples the server asked for before the take-over
    int m_takeOverAfterMs = 0;
    std::atomic<int> m_grantedTargetMs = 0;
    std::atomic<int> m_grantedRequestMs = 0;
    std::atomic<int> m_underruns = 0;
    bool m_ready = false;
    bool m_fed = false; // the stream is read: it is off the clock
    bool m_lost = false;
};

} // namespace keyloft::audio
