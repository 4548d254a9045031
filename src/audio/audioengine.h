#pragma once

#include <QObject>
#include <QString>
#include <QThread>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>

class QAudioSink;

namespace keyloft::audio {

class ToneStream;

// Plays the keyed sound through the default audio output (a PulseAudio or PipeWire
// server) and keeps the keying's time line. The sink runs on a thread of the
// engine's own, pulling samples from a ToneStream; callers on any thread queue tones
// and silences and wait until the stream has been played up to a short lead before
// their end, so every tone and gap keeps its length to the sample however late the
// caller comes back. Without an output, or once it is lost, the same time line runs
// on the monotonic clock, silently: the engine says so once on standard error (and
// by soundUnavailable), and keying goes on. Shows no dialog and never throws.
class AudioEngine final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AudioEngine)

public:
    struct Options
    {
        int sampleRate = 48000; // samples per second
        // Sink buffer asked for, in ms; PulseAudio grants about 70% of it. Below
        // 80 ms the sink underruns or stalls.
        int bufferMs = 100;
        // How long before a segment's end a wait returns, in ms: more than one
        // 20 ms read of the sink, so that the next segment is queued in time.
        int leadMs = 30;
        // Silence that opens the stream, in ms: the first samples may be clipped.
        int openingSilenceMs = 100;
        // A sink that has read nothing for this long, in ms, counts as lost.
        int stallMs = 2000;
    };

    explicit AudioEngine(QObject *parent = nullptr);
    AudioEngine(const Options &options, QObject *parent = nullptr);
    ~AudioEngine() override;

    // Opens the default output and starts playing silence. Call once, before
    // anything is queued. Returns whether sound is playing; false means the engine
    // keeps time silently (and has said why).
    bool start();
    // True while sound reaches an output.
    bool isSounding() const;

    // Queue a tone of freqHz hertz (any value: pitches below 37 Hz, at or above half
    // the sample rate or not positive keep their time in silence) or a silence, for
    // durationMs milliseconds (<= 0: nothing). Return where the segment ends on the
    // stream's time line, in samples.
    std::int64_t queueTone(int freqHz, int durationMs);
    std::int64_t queueSilence(int durationMs);
    // Blocks the calling thread, without using the processor, until the stream has
    // been played up to leadMs before `end` (a value returned by queueTone or
    // queueSilence). Returns at the same point on the monotonic clock when silent.
    void waitForLead(std::int64_t end);

    // The emulated PC speaker's square wave in hertz; 0 silences it. Any thread.
    void setSquareWave(double hz);

    // How far what has been queued runs ahead of what is heard, in ms (>= 0): the
    // delay between showing the character being sent and hearing it.
    int displayLeadMs() const;

    const Options &options() const { return m_options; }

signals:
    // Sound is not (or no longer) available; keying goes on silently. Emitted once,
    // from the thread that noticed, possibly the engine's.
    void soundUnavailable(const QString &reason);

private:
    QString openSink(); // on the engine thread; returns why it failed, or nothing
    void closeSink();   // on the engine thread
    void onSinkState(); // on the engine thread
    void fallBack(const QString &reason);
    std::int64_t samples(int ms) const;

    const Options m_options;
    QThread m_thread;
    std::unique_ptr<QObject> m_threadContext; // lives on m_thread
    std::unique_ptr<ToneStream> m_stream;
    QAudioSink *m_sink = nullptr; // created, used and deleted on m_thread
    std::int64_t m_sinkStartPosition = 0;
    bool m_started = false;
    std::atomic<bool> m_fellBack = false;
};

} // namespace keyloft::audio
