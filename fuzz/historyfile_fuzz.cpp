// Feeds arbitrary bytes to the history reader. Reading must never crash; every record
// read must write back as the line it came from, and adding a record to any file must
// keep every record that was there.
#include "shell/historyfile.h"
#include "shell/historystats.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using keyloft::shell::HistoryReadResult;
using keyloft::shell::HistoryRecord;

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

// A record drawn from the input's bytes, so that the added records vary too.
HistoryRecord recordFrom(const QByteArray &bytes)
{
    const auto at = [&](qsizetype i) -> int {
        return bytes.isEmpty() ? 0 : int(quint8(bytes.at(i % bytes.size())));
    };
    HistoryRecord record;
    record.time = QDateTime::fromSecsSinceEpoch(qint64(at(0)) << 24 | at(1) << 16 | at(2), Qt::UTC);
    record.kind = HistoryRecord::RunKind(at(3) % 4);
    record.extra = at(4);
    for (int i = 0; i < at(5) % 8; ++i) {
        auto &counts = record.characters[char32_t(0x21 + at(6 + i))];
        counts.correct += at(7 + i) % 5;
        counts.missed += at(8 + i) % 3;
        counts.mistakenFor[char32_t(0x21 + at(9 + i) % 0x5E)] += 1;
        counts.sent = counts.correct + counts.missed;
        for (const auto &[written, count] : counts.mistakenFor)
            counts.sent += count;
    }
    for (const auto &[code, counts] : record.characters) {
        record.sent += counts.sent;
        record.correct += counts.correct;
    }
    return record;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const HistoryReadResult read = keyloft::shell::parseHistory(bytes);
    check(read.records.size() + read.skippedLines <= bytes.count('\n') + 1);

    // A valid line has one spelling: each record read is a line of the input.
    for (const HistoryRecord &record : read.records) {
        check(keyloft::shell::isStorable(record));
        const QByteArray line = keyloft::shell::historyLine(record);
        check(bytes.contains(line.chopped(1)));
    }
    keyloft::shell::characterAccuracy(read.records, qsizetype(size % 5));
    keyloft::shell::accuracyOverTime(read.records);

    const HistoryRecord added = recordFrom(bytes);
    check(keyloft::shell::isStorable(added));
    const auto appended = keyloft::shell::appendedHistory(bytes, added);
    if (read.status == HistoryReadResult::Status::Newer) {
        check(!appended);
        return 0;
    }
    check(appended && appended->startsWith(bytes));
    const HistoryReadResult after = keyloft::shell::parseHistory(*appended);
    check(after.records == read.records + QList<HistoryRecord>{added});
    check(after.skippedLines == read.skippedLines);
    return 0;
}
