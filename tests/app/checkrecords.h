#pragma once

#include "shell/historyrecord.h"

#include <QDateTime>

// One Letters check, at 18:minute on a day of June 2024, in which `missed` was never
// copied right and `right` always was: ten of each sent.
inline keyloft::shell::HistoryRecord checkMissingOne(int minute, char32_t missed, char32_t right)
{
    keyloft::shell::HistoryRecord record;
    record.time = QDateTime(QDate(2024, 6, 1), QTime(18, minute), Qt::UTC);
    record.characters[missed] = {10, 0, 10, {}, {}};
    record.characters[right] = {10, 10, 0, {}, {}};
    record.sent = 20;
    record.correct = 10;
    return record;
}
