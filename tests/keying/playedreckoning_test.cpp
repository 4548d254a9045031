// Reconciling an output's reports of what it has played: the reports are scripted,
// as a server that moves its playback time once per period gives them.
#include "keying/playedreckoning.h"

#include <QTest>
#include <utility>
#include <vector>

using keyloft::keying::PlayedReckoning;
using namespace std::chrono_literals;

namespace {

constexpr int kReckonedRate = 48000; // 48 samples per millisecond
const PlayedReckoning::Clock::time_point kReckoningStart{};

// (when, in ms after the start; the position reported, in ms of samples)
using Reports = std::vector<std::pair<int, int>>;

PlayedReckoning::Clock::time_point reckonedAtMs(int ms)
{
    return kReckoningStart + std::chrono::milliseconds(ms);
}

} // namespace

Q_DECLARE_METATYPE(Reports)

class PlayedReckoningTest : public QObject
{
    Q_OBJECT

private slots:
    void positionAt_data();
    void positionAt();
    void timeOf_theMomentTheReckoningReachesAPosition();
};

void PlayedReckoningTest::positionAt_data()
{
    QTest::addColumn<Reports>("reports");
    QTest::addColumn<int>("queryMs");
    QTest::addColumn<int>("expectedMs");

    QTest::newRow("before any report: from the start with the clock") << Reports{} << 120 << 120;
    QTest::newRow("the first report replaces the assumed start, even behind it")
        << Reports{{1000, 0}} << 1050 << 50;
    QTest::newRow("runs on with the clock from the last report")
        << Reports{{0, 0}, {100, 100}} << 250 << 250;
    // At a quantum of 8192 frames the period is 171 ms: a query in mid-period gets
    // the position of the period's start.
    QTest::newRow("a report stale by part of a period does not pull the sound back")
        << Reports{{0, 0}, {120, 0}} << 150 << 150;
    QTest::newRow("nor do several, until the fresh one is older than the window")
        << Reports{{0, 0}, {60, 0}, {120, 0}, {171, 171}, {300, 171}} << 350 << 350;
    QTest::newRow("a report ahead takes over at once") << Reports{{0, 0}, {100, 130}} << 100 << 130;
    QTest::newRow("a lag that lasts is believed once the reports ahead are old")
        << Reports{{0, 0}, {100, 70}, {200, 170}, {300, 270}, {401, 371}} << 401 << 371;
    QTest::newRow("a lag that lasts, not yet: the first report is still within the window")
        << Reports{{0, 0}, {100, 70}, {200, 170}, {300, 270}, {399, 369}} << 399 << 399;
}

void PlayedReckoningTest::positionAt()
{
    QFETCH(Reports, reports);
    QFETCH(int, queryMs);
    QFETCH(int, expectedMs);
    PlayedReckoning reckoning(kReckonedRate, kReckoningStart);
    for (const auto &[whenMs, positionMs] : reports)
        reckoning.note(std::int64_t{positionMs} * kReckonedRate / 1000, reckonedAtMs(whenMs));
    QCOMPARE(reckoning.positionAt(reckonedAtMs(queryMs)),
             std::int64_t{expectedMs} * kReckonedRate / 1000);
}

void PlayedReckoningTest::timeOf_theMomentTheReckoningReachesAPosition()
{
    PlayedReckoning reckoning(kReckonedRate, kReckoningStart);
    reckoning.note(0, reckonedAtMs(0));
    reckoning.note(0, reckonedAtMs(120)); // stale: ignored
    QCOMPARE(reckoning.timeOf(std::int64_t{200} * kReckonedRate / 1000), reckonedAtMs(200));
    reckoning.restart(4800, reckonedAtMs(500)); // a new output: 100 ms of samples heard at 500 ms
    QCOMPARE(reckoning.timeOf(9600), reckonedAtMs(600));
    QCOMPARE(reckoning.positionAt(reckonedAtMs(550)), std::int64_t{7200});
}

QTEST_GUILESS_MAIN(PlayedReckoningTest)
#include "playedreckoning_test.moc"
