#include "exportjob.h"

namespace keyloft::exporting {

ExportJob::ExportJob(QString text, QString path, ExportOptions options)
    : m_thread([this, text = std::move(text), path = std::move(path),
                options = std::move(options)] { run(text, path, options); })
{}

ExportJob::~ExportJob()
{
    cancel();
    m_thread.join();
}

void ExportJob::run(const QString &text, const QString &path, const ExportOptions &options)
{
    const std::int64_t rate = options.sampleRate;
    ExportResult result = exportSound(text, path, options, [this, rate](const ExportStep &step) {
        m_totalMs = step.total * 1000 / rate;
        m_writtenMs = step.written * 1000 / rate;
        return !m_cancel;
    });
    {
        const std::lock_guard lock(m_mutex);
        m_result = std::move(result);
        m_finished = true;
    }
    m_ended.notify_all();
}

bool ExportJob::waitFor(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    return m_ended.wait_for(lock, timeout, [this] { return m_finished.load(); });
}

void ExportJob::wait()
{
    std::unique_lock lock(m_mutex);
    m_ended.wait(lock, [this] { return m_finished.load(); });
}

} // namespace keyloft::exporting
