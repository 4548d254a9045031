#pragma once

#include "practice/copycheck.h"
#include "practice/material/materialkind.h"
#include "practice/runrecord.h"
#include "shell/historyrecord.h"

#include <QDateTime>
#include <map>
#include <optional>

namespace keyloft::progress {

// A checked copy as the statistics history keeps it; none for a run of no kind. A Text
// run that sent the practice material is kept as of the material's kind.
std::optional<shell::HistoryRecord>
historyRecordOf(const practice::CheckResult &result, practice::RunRecord::Kind kind,
                const QDateTime &time, std::optional<practice::MaterialKind> material = {});

// Error rates per character over the last checks of the history, for the adaptive
// practice: missed or mistaken, as a share of the times each was sent.
std::map<char16_t, double> recentErrorRates(const QList<shell::HistoryRecord> &records,
                                            qsizetype lastChecks);

} // namespace keyloft::progress
