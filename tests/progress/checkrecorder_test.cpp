#include "filesizelimit.h"
#include "practice/copycheck.h"
#include "progress/checkrecorder.h"
#include "shell/historyfile.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>
#include <unistd.h>

using keyloft::practice::checkCopy;
using keyloft::practice::RunRecord;
using keyloft::progress::CheckRecorder;
using keyloft::shell::HistoryRecord;
using keyloft::shell::loadHistory;

namespace {

const QDateTime kFirst(QDate(2024, 6, 1), QTime(18, 30, 5), Qt::UTC);

// The records of the history file at path, as (sent, correct) each.
QList<std::pair<int, int>> storedCounts(const QString &path)
{
    QList<std::pair<int, int>> counts;
    for (const HistoryRecord &record : loadHistory(path).records)
        counts.append({record.sent, record.correct});
    return counts;
}

// Makes writing the history fail until the returned guard is dropped: a full disk (the
// file size limit, which binds the superuser too) or a read-only folder.
std::function<void()> breakWriting(const QString &kind, const QString &folder)
{
    if (kind == QLatin1String("full disk")) {
        auto limit = std::make_shared<FileSizeLimit>(10);
        return [limit]() mutable { limit.reset(); };
    }
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    return [folder] {
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner);
    };
}

} // namespace

// One record per checked run in a real history file.
class CheckRecorderTest : public QObject
{
    Q_OBJECT

private slots:
    // An empty copy is no check; each later check of the run corrects its one record,
    // keeping the time of the first; the next run adds its own.
    void checksOfOneRun_keepOneRecord()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("history.txt"));
        CheckRecorder recorder(path);
        const QString sent = QStringLiteral("PARIS TEST");
        const auto kind = RunRecord::Kind::Letters;

        for (const QString &blank : {QString(), QStringLiteral(" \n\t ")}) {
            QVERIFY(recorder.store(checkCopy(sent, blank), kind, kFirst).ok());
            QVERIFY(!QFile::exists(path));
        }
        QVERIFY(recorder.store(checkCopy(sent, QStringLiteral("PARIS")), kind, kFirst).ok());
        QCOMPARE(storedCounts(path), (QList<std::pair<int, int>>{{9, 5}}));
        QVERIFY(
            recorder.store(checkCopy(sent, QStringLiteral("PARIS TEST")), kind, kFirst.addSecs(30))
                .ok());
        QCOMPARE(storedCounts(path), (QList<std::pair<int, int>>{{9, 9}}));
        QCOMPARE(loadHistory(path).records.constFirst().time, kFirst);
        // An empty copy after a stored one changes nothing.
        QVERIFY(recorder.store(checkCopy(sent, QString()), kind, kFirst.addSecs(60)).ok());
        QCOMPARE(storedCounts(path), (QList<std::pair<int, int>>{{9, 9}}));

        recorder.startRun();
        QVERIFY(recorder
                    .store(checkCopy(QStringLiteral("AB"), QStringLiteral("AC")), kind,
                           kFirst.addSecs(90))
                    .ok());
        QCOMPARE(storedCounts(path), (QList<std::pair<int, int>>{{9, 9}, {2, 1}}));
    }

    // A store that failed leaves the run unstored: once the fault is mended, the next
    // check adds its record, or corrects the one stored before.
    void failedStore_isTriedAgain_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("storedBefore");
        QTest::newRow("full disk, first check") << "full disk" << false;
        QTest::newRow("full disk, a correction") << "full disk" << true;
        QTest::newRow("read-only folder, first check") << "read-only folder" << false;
        QTest::newRow("read-only folder, a correction") << "read-only folder" << true;
    }
    void failedStore_isTriedAgain()
    {
        QFETCH(QString, fault);
        QFETCH(bool, storedBefore);
        if (fault == QLatin1String("read-only folder") && ::geteuid() == 0)
            QSKIP("folder permissions do not bind the superuser");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString folder = dir.filePath(QStringLiteral("data"));
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + QStringLiteral("/history.txt");
        CheckRecorder recorder(path);
        const QString sent = QStringLiteral("CQ DE K1ABC");
        const auto kind = RunRecord::Kind::Mixed;
        QList<std::pair<int, int>> before;
        if (storedBefore) {
            QVERIFY(recorder.store(checkCopy(sent, QStringLiteral("CQ")), kind, kFirst).ok());
            before = {{9, 2}};
        }

        {
            const auto mend = qScopeGuard(breakWriting(fault, folder));
            const QString error =
                recorder.store(checkCopy(sent, QStringLiteral("CQ DE")), kind, kFirst).error;
            QVERIFY2(error.startsWith(QStringLiteral("Cannot write history file")),
                     qPrintable(error));
        }
        QCOMPARE(storedCounts(path), before);

        QVERIFY(recorder.store(checkCopy(sent, QStringLiteral("CQ DE K1ABC")), kind, kFirst).ok());
        QCOMPARE(storedCounts(path), (QList<std::pair<int, int>>{{9, 9}}));
    }
};

QTEST_GUILESS_MAIN(CheckRecorderTest)
#include "checkrecorder_test.moc"
