#include "progress/checkrecorder.h"

#include "progress/checkhistory.h"

namespace keyloft::progress {

shell::HistoryWriteResult CheckRecorder::store(const practice::CheckResult &result,
                                               practice::RunRecord::Kind kind,
                                               const QDateTime &time,
                                               std::optional<practice::MaterialKind> material)
{
    if (result.nothingWritten())
        return {};
    std::optional<shell::HistoryRecord> record = historyRecordOf(result, kind, time, material);
    if (!record)
        return {};
    record->snrTenthsDb = m_snrTenthsDb;
    // The run was checked when it was first stored; its place in the file says so too.
    if (m_stored)
        record->time = m_stored->time;
    shell::HistoryWriteResult written = m_stored ? shell::replaceHistory(m_path, *m_stored, *record)
                                                 : shell::appendHistory(m_path, *record);
    if (written.ok())
        m_stored = std::move(record);
    return written;
}

} // namespace keyloft::progress
