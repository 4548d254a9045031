// How long Practice > Statistics holds the GUI thread over a large history: a history of
// N checks (default 10,000, about 3 MB) is written to a temporary folder, the window is
// shown, and a 1 ms timer notes the longest time the event loop went without turning
// (what a run's keying would wait for between elements) until every chart is drawn.
// Usage: statistics_bench [checks]   (QT_QPA_PLATFORM=offscreen needs no display)
#include "app/statistics/statisticswindow.h"
#include "checkhistory.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>

using namespace keyloft;

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    const int checks = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 10000;

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("history.txt"));
    const qint64 size = bench::writeCheckHistory(path, checks);
    if (size < 0) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 1;
    }
    std::printf("history: %d checks, %.1f MB\n", checks, double(size) / 1e6);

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
