#pragma once

#include "keying/samplesource.h"
#include "keying/soundclip.h"
#include "keying/soundposition.h"

#include <QObject>
#include <QString>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace keyloft::keying {
class ToneStream;
struct BandConditions;
} // namespace keyloft::keying

namespace keyloft::audio {

class PulseSink;

// Plays the keyed sound through the sound server (PulseAudio, or PipeWire's Pulse
// service) and keeps the keying's time line. The server asks for sound when it has
// room and gets it rendered from a ToneStream; callers on any thread queue tones and
// silences and wait until the stream has been rendered up to a lead before their
// end, so every tone and gap keeps its length to the sample however late the caller
// comes back. Without a server, or once it is lost, the same time line runs on the
// monotonic clock, silently: the engine says so on standard error (and by
// soundUnavailable), and keying goes on. Meanwhile it seeks the server again, and
// once one plays, the sound comes back from the next tone on (soundRestored), with
// the time line unbroken. Shows no dialog and never throws.
class AudioEngine final : public QObject, public keying::SourcePlayer
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AudioEngine)

public:
    // Measured on a two-core machine with more busy processes than cores at the
    // user's priority (see soundload_bench): a 100 ms lead now and then came back
    // too late under that load; 200 ms held.
    struct Options
    {
        int sampleRate = 48000; // samples per second
        // Sound the server is asked to hold, in ms: what rides out the sound
        // server's own delays. 100 ms held under the same loads (with a keying lead of
        // 60 ms on a thread of its own), and a control change is heard that much sooner
        // than with 250 ms.
        int bufferMs = 100;
        // The least the server asks for at a time, in ms.
        int requestMs = 40;
        // How long before a segment's end a wait returns, in ms: what rides out the
        // keying's delays (on the GUI thread). Must exceed one request of the server.
        int leadMs = 200;
        // Silence that opens the stream, in ms: the first samples may be clipped.
        int openingSilenceMs = 100;
        // A server that has taken nothing for this long, in ms, counts as lost. The
        // servers read far more often: PulseAudio at every request (40 ms), PipeWire
        // once a quantum (171 ms at 8192 frames). A server silent for this long has
        // played out all it held (bufferMs) long since, so a stall declared under load
        // costs no sound that was not lost already. The keying loses none of this time:
        // the clock takes over from the server's last read (see
        // keying::ToneStream::switchToClock).
        int stallMs = 500;
        // Once lost, attempts to reach a server again start this far apart, in ms, and
        // each may take retryTimeoutMs. One that took longer (a stopped server, which
        // takes the connection but does not answer) is followed at once, so that an
        // attempt is under way when that server goes on.
        int retryMs = 1000;
        int retryTimeoutMs = 2000;
        // How much a server reached again must have played before the sound goes
        // back to it, in ms: one that takes a stream but plays nothing (a suspended
        // output) would stall the keying again.
        int playingMs = 200;
    };

    explicit AudioEngine(QObject *parent = nullptr);
    AudioEngine(const Options &options, QObject *parent = nullptr);
    ~AudioEngine() override;

    // Connects to the sound server and starts playing silence. Call once, before
    // anything is queued. Returns whether sound is playing; false means the engine
    // keeps time silently (and has said why).
    bool start();
    // The same without waiting for the server: the time line runs on the monotonic
    // clock, silently, until the server first asks for sound, and goes on there,
    // seeking the server again, if it does not answer (said as by start()). Call
    // once, instead of start().
    void startInBackground();
    // True while sound reaches a server.
    bool isSounding() const;

    // Queue a tone of freqHz hertz (any value: pitches below 37 Hz, at or above half
    // the sample rate or not positive keep their time in silence) or a silence, for
    // durationMs milliseconds (<= 0: nothing). Return where the segment ends on the
    // stream's time line, in samples.
    std::int64_t queueTone(int freqHz, int durationMs);
    std::int64_t queueSilence(int durationMs);
    // The same with the length in samples (standard timing, see StandardSender).
    std::int64_t queueToneSamples(int freqHz, std::int64_t length);
    std::int64_t queueSilenceSamples(std::int64_t length);
    // A clip after the queue (see ToneRenderer::appendClip); returns where it ends.
    std::int64_t queueClip(const keying::SoundClip &clip);
    // Blocks the calling thread, without using the processor, until the stream has
    // been rendered up to leadMs before `end` (a value returned by queueTone or
    // queueSilence). Silent, the same on the monotonic clock. leadMs: another lead than
    // the option's for this wait (a caller that nothing else holds up may come back
    // sooner), never less than the server's pieces ask for.
    void waitForLead(std::int64_t end, std::optional<int> leadMs = std::nullopt);
    // Blocks until everything queued has been heard, for at most `limit`.
    void waitUntilHeard(std::chrono::milliseconds limit);

    // The emulated PC speaker's square wave in hertz; 0 silences it. Any thread.
    void setSquareWave(double hz);
    // The band's noise, fading and second station over the tones from the next sample
    // rendered (see keying::ToneRenderer::setConditions). Any thread.
    void setConditions(const keying::BandConditions &conditions);

    // keying::SoundPosition
    int sampleRate() const override { return m_options.sampleRate; }
    std::int64_t queuedEnd() const override;
    std::int64_t audiblePosition() const override;
    // When the sample at `position` is heard, by the server's playback time (or the
    // monotonic clock while silent); a time already past once it has been heard.
    std::chrono::steady_clock::time_point whenAudible(std::int64_t position) const;

    // keying::SourcePlayer: a live sound of its own on the stream (a pileup).
    std::int64_t setSource(std::shared_ptr<keying::SampleSource> source) override;
    void clearSource() override;

    // How far what has been queued runs ahead of what is heard, in ms (>= 0).
    int displayLeadMs() const;
    // The lead in force, in ms: the option's, or more where the server asks for
    // larger pieces.
    int leadMs() const;
    // What the server granted, in ms; 0 while silent.
    int grantedBufferMs() const;
    int grantedRequestMs() const;
    // Why there is no sound, while the engine keeps time silently; empty otherwise.
    QString unavailableReason() const;
    // Times the server ran out of sound since start(): each one is a dropout.
    int underruns() const;
    // Times a wait returned after the stream had already passed its segment's end:
    // the keying came back later than the lead, and a gap was stretched.
    int lateWakeUps() const;

    const Options &options() const { return m_options; }

signals:
    // Sound is not (or no longer) available; keying goes on silently. Emitted each
    // time sound goes, from the thread that noticed, possibly the sound client's.
    void soundUnavailable(const QString &reason);
    // Sound plays again after soundUnavailable, from the sound client's thread.
    void soundRestored();

private:
    void begin();
    // Connects a sink, on the thread that calls it, and adapts to what it granted;
    // it takes the stream off the clock once the server has played takeOverAfterMs.
    QString openSink(int timeoutMs, int takeOverAfterMs);
    // The worker's loop: while there is no sound, a server is sought again.
    void seekServer();
    void fallBack(const QString &reason);
    void sinkLost(const QString &reason);
    void soundBack();
    void wakeWorker();
    std::int64_t samples(int ms) const;

    const Options m_options;
    std::unique_ptr<keying::ToneStream> m_stream;
    // Replaced by the worker; read on any thread under m_sinkMutex.
    std::unique_ptr<PulseSink> m_sink;
    int m_underrunsBefore = 0; // of the sinks replaced
    mutable std::mutex m_sinkMutex;
    // The connection of startInBackground(), then the search for a lost server.
    std::thread m_worker;
    std::mutex m_workerMutex;
    std::condition_variable m_workerWake;
    bool m_closing = false;
    std::atomic<bool> m_sinkLost = false;
    std::atomic<std::int64_t> m_leadSamples;
    // The least lead the server's pieces allow: two of them.
    std::atomic<std::int64_t> m_leastLeadSamples = 0;
    bool m_started = false;
    std::atomic<bool> m_fellBack = false;
    std::atomic<int> m_lateWakeUps = 0;
    mutable std::mutex m_reasonMutex;
    QString m_unavailableReason;
};

} // namespace keyloft::audio
