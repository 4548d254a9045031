#include "checkhistory.h"

#include "shell/historyfile.h"
#include "shell/historyrecord.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QRandomGenerator>

namespace keyloft::bench {

namespace {

using shell::HistoryRecord;

// A check of a Letters, Mixed, course or drill run of 40 characters, four in five
// copied right.
HistoryRecord someCheck(QRandomGenerator &random, const QDateTime &time, int index)
{
    HistoryRecord record;
    record.time = time;
    const int kind = index % 4;
    record.kind = kind == 0   ? HistoryRecord::RunKind::Letters
                  : kind == 1 ? HistoryRecord::RunKind::Mixed
                  : kind == 2 ? HistoryRecord::RunKind::Course
                              : HistoryRecord::RunKind::Drill;
    if (record.kind == HistoryRecord::RunKind::Course)
        record.course = shell::CourseLessonFields{1 + index % 40, 20, 10};
    if (record.kind == HistoryRecord::RunKind::Drill)
        record.drill = shell::DrillFields{20, 22};
    for (int i = 0; i < 40; ++i) {
        const auto character = static_cast<char32_t>(U'A' + random.bounded(26));
        shell::CharacterCounts &counts = record.characters[character];
        ++counts.sent;
        ++record.sent;
        if (random.bounded(10) < 8) {
            ++counts.correct;
            ++record.correct;
        } else {
            ++counts.missed;
        }
        if (record.kind == HistoryRecord::RunKind::Drill)
            counts.reactionMs = 300 + static_cast<int>(random.bounded(900));
    }
    if (index % 3 == 0)
        record.snrTenthsDb = static_cast<int>(random.bounded(200)) - 50;
    return record;
}

} // namespace

qint64 writeCheckHistory(const QString &path, int checks)
{
    QRandomGenerator random(1);
    QByteArray file = "keyloft-history " + QByteArray::number(shell::kHistoryFormatVersion) + '\n';
    const QDateTime start = QDateTime::currentDateTimeUtc().addDays(-400);
    for (int i = 0; i < checks; ++i)
        file += shell::historyLine(someCheck(random, start.addSecs(i * 3000LL), i));
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(file) != file.size())
        return -1;
    return file.size();
}

} // namespace keyloft::bench
