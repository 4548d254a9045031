#include "audioengine.h"

#include "keying/tonestream.h"
#include "pulsesink.h"

#include <QLoggingCategory>
#include <algorithm>
#include <mutex>
#include <thread>

namespace keyloft::audio {

namespace {

// Warnings and news of the sound only, unless asked for:
// QT_LOGGING_RULES="keyloft.audio.debug=true".
Q_LOGGING_CATEGORY(lcAudio, "keyloft.audio", QtInfoMsg)

// How long the first connection may take, in ms.
constexpr int kOpenTimeoutMs = 5000;

} // namespace

AudioEngine::AudioEngine(QObject *parent) : AudioEngine(Options{}, parent) {}

AudioEngine::AudioEngine(const Options &options, QObject *parent)
    : QObject(parent), m_options(options),
      m_stream(std::make_unique<keying::ToneStream>(options.sampleRate)),
      m_leadSamples(samples(options.leadMs))
{}

// The worker goes first, then the sink: its thread stops before the stream it reads
// is freed. A connection under way ends by its deadline.
AudioEngine::~AudioEngine()
{
    {
        const std::lock_guard lock(m_workerMutex);
        m_closing = true;
    }
    m_workerWake.notify_all();
    if (m_worker.joinable())
        m_worker.join();
    const std::lock_guard lock(m_sinkMutex);
    m_sink.reset();
}

bool AudioEngine::start()
{
    if (m_started)
        return isSounding();
    begin();
    if (const QString failure = openSink(kOpenTimeoutMs, 0); !failure.isEmpty())
        fallBack(failure);
    m_worker = std::thread([this] { seekServer(); });
    return isSounding();
}

void AudioEngine::startInBackground()
{
    if (m_started)
        return;
    begin();
    // Silent on the clock until the server first asks for sound (the sink takes the
    // stream off the clock then).
    m_stream->switchToClock();
    m_worker = std::thread([this] {
        if (const QString failure = openSink(kOpenTimeoutMs, 0); !failure.isEmpty())
            fallBack(failure);
        seekServer();
    });
}

void AudioEngine::begin()
{
    m_started = true;
    // The sound starts with silence: a stream's first samples may be lost.
    m_stream->appendSilence(m_options.openingSilenceMs);
}

QString AudioEngine::openSink(int timeoutMs, int takeOverAfterMs)
{
    auto sink = std::make_unique<PulseSink>(*m_stream);
    m_sinkLost = false;
    sink->onLost = [this](const QString &reason) { sinkLost(reason); };
    sink->onTakenOver = [this] { soundBack(); };
    QString failure =
        sink->open(QStringLiteral("Keyloft"), {m_options.bufferMs, m_options.requestMs}, timeoutMs,
                   takeOverAfterMs);
    if (!failure.isEmpty())
        return failure;
    // The server takes sound in pieces of at least its request size, and the queue
    // must never run dry in between: the lead covers two of them at least.
    m_leastLeadSamples = samples(2 * sink->grantedRequestMs());
    m_leadSamples = std::max(samples(m_options.leadMs), m_leastLeadSamples.load());
    // Square-wave changes are placed beyond all that the server may hold.
    m_stream->setSquareLatency(
        samples(std::max(sink->grantedTargetMs(), m_options.bufferMs) + m_options.requestMs));
    qCDebug(lcAudio) << "server holds" << sink->grantedTargetMs() << "ms, asks for"
                     << sink->grantedRequestMs() << "ms at a time";
    const std::lock_guard lock(m_sinkMutex);
    m_sink = std::move(sink);
    return {};
}

// Sleeps until sound goes; then drops the sink that had it (a lost one, or one whose
// server stopped taking sound) and seeks a server until one plays, the attempts
// starting retryMs apart at least.
// The new sink takes the stream off the clock only once its server plays, so a
// server that answers but plays nothing never holds the keying up.
void AudioEngine::seekServer()
{
    std::unique_lock lock(m_workerMutex);
    for (;;) {
        m_workerWake.wait(lock, [this] { return m_closing || m_fellBack.load(); });
        if (m_closing)
            return;
        lock.unlock();
        std::unique_ptr<PulseSink> gone;
        {
            const std::lock_guard sinkLock(m_sinkMutex);
            gone = std::move(m_sink);
            if (gone)
                m_underrunsBefore += gone->underruns();
        }
        gone.reset();
        const auto attempted = std::chrono::steady_clock::now();
        const QString failure = openSink(m_options.retryTimeoutMs, m_options.playingMs);
        lock.lock();
        if (failure.isEmpty()) {
            // Until it plays (soundBack), or is lost in turn, or the engine goes.
            m_workerWake.wait(
                lock, [this] { return m_closing || !m_fellBack.load() || m_sinkLost.load(); });
            if (!m_fellBack.load() || m_closing)
                continue;
        }
        qCDebug(lcAudio).noquote()
            << "no server yet:" << (failure.isEmpty() ? QStringLiteral("lost") : failure);
        // At once after an attempt that waited out a stopped server (see Options).
        m_workerWake.wait_until(lock, attempted + std::chrono::milliseconds(m_options.retryMs),
                                [this] { return m_closing; });
    }
}

// Under the worker's lock, so that a change made just before cannot slip in
// between its test of the change and its sleep.
void AudioEngine::wakeWorker()
{
    {
        const std::lock_guard lock(m_workerMutex);
    }
    m_workerWake.notify_all();
}

bool AudioEngine::isSounding() const
{
    return m_started && !m_stream->runsOnClock();
}

void AudioEngine::fallBack(const QString &reason)
{
    if (m_fellBack.exchange(true))
        return;
    {
        const std::lock_guard lock(m_reasonMutex);
        m_unavailableReason = reason;
    }
    // Waiters move over to the clock at once; the sink stays until the worker drops
    // it, since this may run on the sink's own thread.
    m_stream->switchToClock();
    qCWarning(lcAudio).noquote() << "no sound:" << reason
                                 << "- Morse goes on silently with the same timing";
    emit soundUnavailable(reason);
    wakeWorker();
}

void AudioEngine::sinkLost(const QString &reason)
{
    m_sinkLost = true;
    fallBack(reason);
    wakeWorker();
}

// The sink has taken the stream off the clock: at the first start, or after a loss.
void AudioEngine::soundBack()
{
    if (!m_fellBack.exchange(false))
        return;
    {
        const std::lock_guard lock(m_reasonMutex);
        m_unavailableReason.clear();
    }
    qCInfo(lcAudio).noquote() << "sound is back";
    emit soundRestored();
    wakeWorker();
}

std::int64_t AudioEngine::queueTone(int freqHz, int durationMs)
{
    return m_stream->appendTone(freqHz, durationMs);
}

std::int64_t AudioEngine::queueSilence(int durationMs)
{
    return m_stream->appendSilence(durationMs);
}

std::int64_t AudioEngine::queueToneSamples(int freqHz, std::int64_t length)
{
    return m_stream->appendToneSamples(freqHz, length);
}

std::int64_t AudioEngine::queueSilenceSamples(std::int64_t length)
{
    return m_stream->appendSilenceSamples(length);
}

std::int64_t AudioEngine::queueClip(const keying::SoundClip &clip)
{
    return m_stream->appendClip(clip);
}

void AudioEngine::waitForLead(std::int64_t end, std::optional<int> leadMs)
{
    // Never less than what the server reads at once, and a request more for this
    // thread to be scheduled: a server that reads a whole long cycle at a time (PipeWire
    // at a large quantum) asks for more than its granted request says.
    const std::int64_t read = m_stream->largestRecentRead();
    const std::int64_t least =
        std::max(m_leastLeadSamples.load(), read > 0 ? read + samples(m_options.requestMs) : 0);
    const std::int64_t lead = std::max(leadMs ? samples(*leadMs) : m_leadSamples.load(), least);
    const std::int64_t target = end - lead;
    const auto stallLimit = std::chrono::milliseconds(m_options.stallMs);
    for (;;) {
        switch (m_stream->waitUntil(target, stallLimit)) {
        case keying::ToneStream::WaitResult::Reached:
            // Woken too late: the stream has rendered past the segment's end, so
            // silence stretches the time before the next one.
            if (m_stream->position() > end && !m_stream->runsOnClock())
                m_lateWakeUps.fetch_add(1);
            return;
        case keying::ToneStream::WaitResult::Stalled:
            fallBack(QStringLiteral("the sound server stopped taking sound"));
            break;
        }
    }
}

void AudioEngine::waitUntilHeard(std::chrono::milliseconds limit)
{
    const auto giveUp = std::chrono::steady_clock::now() + limit;
    const std::int64_t end = m_stream->queuedEnd();
    while (m_stream->audiblePosition() < end && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

void AudioEngine::setSquareWave(double hz)
{
    m_stream->setSquareWave(hz);
}

void AudioEngine::setConditions(const keying::BandConditions &conditions)
{
    m_stream->setConditions(conditions);
}

std::int64_t AudioEngine::queuedEnd() const
{
    return m_stream->queuedEnd();
}

std::int64_t AudioEngine::setSource(std::shared_ptr<keying::SampleSource> source)
{
    return m_stream->setSource(std::move(source));
}

void AudioEngine::clearSource()
{
    m_stream->clearSource();
}

std::int64_t AudioEngine::audiblePosition() const
{
    return m_stream->audiblePosition();
}

std::chrono::steady_clock::time_point AudioEngine::whenAudible(std::int64_t position) const
{
    return m_stream->whenAudible(position);
}

int AudioEngine::displayLeadMs() const
{
    const std::int64_t ahead = m_stream->queuedEnd() - m_stream->audiblePosition();
    return static_cast<int>(std::max<std::int64_t>(ahead, 0) * 1000 / m_options.sampleRate);
}

int AudioEngine::leadMs() const
{
    return static_cast<int>(m_leadSamples.load() * 1000 / m_options.sampleRate);
}

int AudioEngine::grantedBufferMs() const
{
    const std::lock_guard lock(m_sinkMutex);
    return isSounding() && m_sink ? m_sink->grantedTargetMs() : 0;
}

int AudioEngine::grantedRequestMs() const
{
    const std::lock_guard lock(m_sinkMutex);
    return isSounding() && m_sink ? m_sink->grantedRequestMs() : 0;
}

QString AudioEngine::unavailableReason() const
{
    const std::lock_guard lock(m_reasonMutex);
    return m_unavailableReason;
}

int AudioEngine::underruns() const
{
    const std::lock_guard lock(m_sinkMutex);
    return m_underrunsBefore + (m_sink ? m_sink->underruns() : 0);
}

int AudioEngine::lateWakeUps() const
{
    return m_lateWakeUps.load();
}

std::int64_t AudioEngine::samples(int ms) const
{
    return std::int64_t{ms} * m_options.sampleRate / 1000;
}

} // namespace keyloft::audio
