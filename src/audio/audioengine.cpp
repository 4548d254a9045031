#include "audioengine.h"

#include "backendmessagefilter.h"
#include "tonestream.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QLoggingCategory>
#include <QMediaDevices>

namespace keyloft::audio {

namespace {

Q_LOGGING_CATEGORY(lcAudio, "keyloft.audio")

QString describeSinkError(QAudio::Error error)
{
    switch (error) {
    case QAudio::OpenError:
        return QStringLiteral("the audio output could not be opened");
    case QAudio::IOError:
        return QStringLiteral("writing to the audio output failed");
    case QAudio::FatalError:
        return QStringLiteral("the sound server closed the audio stream");
    case QAudio::UnderrunError:
    case QAudio::NoError:
        break;
    }
    return QStringLiteral("the audio output stopped");
}

} // namespace

AudioEngine::AudioEngine(QObject *parent) : AudioEngine(Options{}, parent) {}

AudioEngine::AudioEngine(const Options &options, QObject *parent)
    : QObject(parent), m_options(options), m_threadContext(std::make_unique<QObject>()),
      m_stream(std::make_unique<ToneStream>(options.sampleRate))
{
    m_thread.setObjectName(QStringLiteral("keyloft audio"));
    m_threadContext->moveToThread(&m_thread);
    m_stream->moveToThread(&m_thread);
}

AudioEngine::~AudioEngine()
{
    if (m_thread.isRunning()) {
        QMetaObject::invokeMethod(
            m_threadContext.get(), [this] { closeSink(); }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
}

bool AudioEngine::start()
{
    if (m_started)
        return isSounding();
    m_started = true;
    installBackendMessageFilter();
    m_thread.start();
    QString failure;
    QMetaObject::invokeMethod(
        m_threadContext.get(), [this, &failure] { failure = openSink(); },
        Qt::BlockingQueuedConnection);
    if (!failure.isEmpty())
        fallBack(failure);
    return isSounding();
}

bool AudioEngine::isSounding() const
{
    return m_started && !m_stream->runsOnClock();
}

QString AudioEngine::openSink()
{
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull())
        return QStringLiteral("there is no audio output (is a sound server running?)");
    QAudioFormat format;
    format.setSampleRate(m_options.sampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!device.isFormatSupported(format))
        return QStringLiteral("the audio output \"%1\" cannot play 16-bit mono at %2 Hz")
            .arg(device.description())
            .arg(m_options.sampleRate);

    // The sound starts with silence: a stream's first samples may be lost.
    m_stream->appendSilence(m_options.openingSilenceMs);
    // Unbuffered: a buffered device reads ~170 ms at a time and a short lead underruns.
    m_stream->open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    m_sink = new QAudioSink(device, format);
    if (m_options.bufferMs > 0) m_sink->setBufferSize(samples(m_options.bufferMs) * 2);
    connect(m_sink, &QAudioSink::stateChanged, m_threadContext.get(), [this] { onSinkState(); });
    // The sink's own count of what it has played follows the sound within a few ms,
    // unlike the reads, which run a buffer ahead of it.
    m_stream->onRead = [this] {
        if (m_sink)
            m_stream->notePlayed(m_sinkStartPosition +
                                 m_sink->processedUSecs() * m_options.sampleRate / 1'000'000);
    };
    m_sinkStartPosition = m_stream->position();
    m_sink->start(m_stream.get());
    if (m_sink->error() != QAudio::NoError || m_sink->state() == QAudio::StoppedState) {
        const QString why = describeSinkError(m_sink->error());
        closeSink();
        return why;
    }
    return {};
}

void AudioEngine::closeSink()
{
    m_stream->onRead = nullptr;
    if (m_sink) {
        m_sink->disconnect(m_threadContext.get());
        m_sink->stop();
        delete m_sink;
        m_sink = nullptr;
    }
    m_stream->close();
}

void AudioEngine::onSinkState()
{
    if (!m_sink || m_sink->state() != QAudio::StoppedState)
        return;
    const QAudio::Error error = m_sink->error();
    if (error == QAudio::NoError || error == QAudio::UnderrunError)
        return;
    fallBack(describeSinkError(error));
}

void AudioEngine::fallBack(const QString &reason)
{
    if (m_fellBack.exchange(true))
        return;
    // Waiters move over to the clock at once; the sink is torn down afterwards, on
    // its own thread, outside whatever signal of it brought us here.
    m_stream->switchToClock();
    qCWarning(lcAudio).noquote() << "no sound:" << reason
                                 << "- Morse goes on silently with the same timing";
    QMetaObject::invokeMethod(
        m_threadContext.get(), [this] { closeSink(); }, Qt::QueuedConnection);
    emit soundUnavailable(reason);
}

std::int64_t AudioEngine::queueTone(int freqHz, int durationMs)
{
    return m_stream->appendTone(freqHz, durationMs);
}

std::int64_t AudioEngine::queueSilence(int durationMs)
{
    return m_stream->appendSilence(durationMs);
}

void AudioEngine::waitForLead(std::int64_t end)
{
    const std::int64_t target = end - samples(m_options.leadMs);
    const auto stallLimit = std::chrono::milliseconds(m_options.stallMs);
    while (m_stream->waitUntil(target, stallLimit) == ToneStream::WaitResult::Stalled)
        fallBack(QStringLiteral("the audio output stopped taking sound"));
}

void AudioEngine::setSquareWave(double hz)
{
    m_stream->setSquareWave(hz);
}

int AudioEngine::displayLeadMs() const
{
    const std::int64_t ahead = m_stream->queuedEnd() - m_stream->audiblePosition();
    return static_cast<int>(std::max<std::int64_t>(ahead, 0) * 1000 / m_options.sampleRate);
}

std::int64_t AudioEngine::samples(int ms) const
{
    return std::int64_t{ms} * m_options.sampleRate / 1000;
}

} // namespace keyloft::audio
