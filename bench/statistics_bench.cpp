// How long Practice > Statistics holds the GUI thread over a large history: a history of
// N checks (default 10,000, about 4 MB) is written to a temporary folder, the window is
// shown, and a 1 ms timer notes the longest time the event loop went without turning
// (what a run's keying would wait for between elements) until every chart is drawn.
// Usage: statistics_bench [checks]   (QT_QPA_PLATFORM=offscreen needs no display)
#include "app/practicemenu/statisticswindow.h"
#include "shell/historyfile.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>

using namespace keyloft;
using shell::HistoryRecord;

namespace {

// A check of a Letters, Mixed, course or drill run of 40 characters, as a learner's
// history holds them.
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

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    const int checks = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 10000;

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("history.txt"));
    {
        QRandomGenerator random(1);
        QByteArray file =
            "keyloft-history " + QByteArray::number(shell::kHistoryFormatVersion) + '\n';
        const QDateTime start = QDateTime::currentDateTimeUtc().addDays(-400);
        for (int i = 0; i < checks; ++i)
            file += shell::historyLine(someCheck(random, start.addSecs(i * 3000LL), i));
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(file) != file.size()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
        std::printf("history: %d checks, %.1f MB\n", checks, double(file.size()) / 1e6);
    }

    qint64 longestStallMs = 0;
    QElapsedTimer sinceTick;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout,
                     [&] { longestStallMs = std::max(longestStallMs, sinceTick.restart()); });
    ticker.start(1);
    sinceTick.start();
    QTest::qWait(50);
    longestStallMs = 0;

    QElapsedTimer shown;
    shown.start();
    app::StatisticsWindow window(path);
    window.show();
    auto *summary = window.findChild<QLabel *>(QStringLiteral("summary"));
    while (!summary->isVisible() && shown.elapsed() < 60000)
        QTest::qWait(1);
    const qint64 drawnMs = shown.elapsed();
    QTest::qWait(100);
    std::printf("statistics over %d checks: drawn after %lld ms; longest event-loop stall "
                "%lld ms\n",
                checks, static_cast<long long>(drawnMs), static_cast<long long>(longestStallMs));
    return summary->isVisible() ? 0 : 1;
}
