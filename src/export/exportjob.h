#pragma once

#include "soundexport.h"

#include <QString>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace keyloft::exporting {

// One exportSound() on a thread of its own, so that the thread that starts it stays
// free: a window goes on painting and reads the progress when it likes. A cancel is
// taken between two pieces of the file (one second of sound, a few milliseconds of
// work), and the file is then dropped as exportSound() drops it. Knows no window.
class ExportJob final
{
public:
    // Starts at once. The text is the job's own copy.
    ExportJob(QString text, QString path, ExportOptions options);
    // Cancels what is still running and waits for it.
    ~ExportJob();
    ExportJob(const ExportJob &) = delete;
    ExportJob &operator=(const ExportJob &) = delete;

    // Asks the export to stop; it ends Cancelled unless it had already ended.
    void cancel() { m_cancel = true; }
    // Waits at most timeout for the export to end; true once it has.
    bool waitFor(std::chrono::milliseconds timeout);
    // Waits for the export to end, however long it takes.
    void wait();
    bool isFinished() const { return m_finished; }

    // Milliseconds of sound written, and the sound's length (0 while the text is
    // still being measured).
    std::int64_t writtenMs() const { return m_writtenMs; }
    std::int64_t totalMs() const { return m_totalMs; }

    // What exportSound() returned; valid once isFinished().
    const ExportResult &result() const { return m_result; }

private:
    void run(const QString &text, const QString &path, const ExportOptions &options);

    std::atomic<bool> m_cancel{false};
    std::atomic<bool> m_finished{false};
    std::atomic<std::int64_t> m_writtenMs{0};
    std::atomic<std::int64_t> m_totalMs{0};
    ExportResult m_result;
    std::mutex m_mutex;
    std::condition_variable m_ended;
    // Last: started once everything it uses is there.
    std::thread m_thread;
};

} // namespace keyloft::exporting
