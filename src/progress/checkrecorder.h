#pragma once

#include "practice/copycheck.h"
#include "practice/material/materialkind.h"
#include "practice/runrecord.h"
#include "shell/historyfile.h"
#include "shell/historyrecord.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace keyloft::progress {

// Keeps one record per checked run in the statistics history: the run's first check
// that holds a copy is added, and each later check of the same run takes the place of
// that record (keeping its time), so that a corrected copy is what the statistics see.
// A check of nothing written is never stored. A run counts as stored only once the
// file has taken it: after a failed write the next check tries again.
class CheckRecorder final
{
public:
    explicit CheckRecorder(QString historyPath) : m_path(std::move(historyPath)) {}

    // A new run is the one checked from now on: its first check is added, not put in
    // the place of the last run's.
    void startRun() { m_stored.reset(); }
    // The band's signal-to-noise ratio the current run was heard at, in tenths of a
    // decibel, kept in its record; none without noise.
    void setRunSnr(std::optional<int> tenthsDb) { m_snrTenthsDb = tenthsDb; }

    // Stores a check of the current run made at time; material: the practice material
    // a Text run sent, if it did. Nothing is stored (and the result is ok) for a run of
    // no kind or a copy of nothing written.
    shell::HistoryWriteResult store(const practice::CheckResult &result,
                                    practice::RunRecord::Kind kind, const QDateTime &time,
                                    std::optional<practice::MaterialKind> material = {});

    // The record stored for the current run, if any.
    const std::optional<shell::HistoryRecord> &stored() const { return m_stored; }

private:
    const QString m_path;
    std::optional<shell::HistoryRecord> m_stored;
    std::optional<int> m_snrTenthsDb;
};

} // namespace keyloft::progress
