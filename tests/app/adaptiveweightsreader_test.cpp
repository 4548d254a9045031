#include "app/practicemenu/adaptiveweightsreader.h"
#include "checkrecords.h"
#include "shell/historyfile.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using keyloft::app::AdaptiveWeightsReader;
using keyloft::practice::CharacterWeights;

// The weights of adaptive practice, read from a real history file in the background.
class AdaptiveWeightsReaderTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("history.txt"));
        QFile::remove(m_path);
    }

    void request_givesTheWeightsOfTheHistory()
    {
        QVERIFY(keyloft::shell::appendHistory(m_path, checkMissingOne(0, U'Q', U'E')).ok());
        AdaptiveWeightsReader reader(20);
        QSignalSpy ready(&reader, &AdaptiveWeightsReader::ready);
        reader.request(m_path);
        // Nothing is given before the event loop turns: the reading is in the background.
        QVERIFY(reader.isReading());
        QCOMPARE(ready.count(), 0);
        QVERIFY(ready.wait(10000));
        QVERIFY(!reader.isReading());
        const auto weights = ready.first().first().value<CharacterWeights>();
        QCOMPARE(weights.weight(u'Q'),
                 CharacterWeights::kFloorWeight + CharacterWeights::kErrorWeight);
        QCOMPARE(weights.weight(u'E'), CharacterWeights::kFloorWeight);
    }

    // A check stored while the history is read: only the weights of the latest file
    // are given, once.
    void requestDuringAReading_givesOnlyTheLatest()
    {
        QVERIFY(keyloft::shell::appendHistory(m_path, checkMissingOne(0, U'Q', U'E')).ok());
        AdaptiveWeightsReader reader(1);
        QSignalSpy ready(&reader, &AdaptiveWeightsReader::ready);
        reader.request(m_path);
        QVERIFY(keyloft::shell::appendHistory(m_path, checkMissingOne(1, U'E', U'Q')).ok());
        reader.request(m_path);
        QVERIFY(ready.wait(10000));
        QTRY_VERIFY_WITH_TIMEOUT(reader.isIdle(), 10000);
        QCOMPARE(ready.count(), 1);
        const auto weights = ready.first().first().value<CharacterWeights>();
        QVERIFY(weights.weight(u'E') > weights.weight(u'Q'));
    }

    // Adaptive practice switched off while its weights are read: they never arrive.
    void cancel_dropsTheReadingUnderWay()
    {
        QVERIFY(keyloft::shell::appendHistory(m_path, checkMissingOne(0, U'Q', U'E')).ok());
        AdaptiveWeightsReader reader(20);
        QSignalSpy ready(&reader, &AdaptiveWeightsReader::ready);
        reader.request(m_path);
        reader.cancel();
        QVERIFY(!reader.isReading());
        // Once the reading under way has ended, nothing is left to give.
        QTRY_VERIFY_WITH_TIMEOUT(reader.isIdle(), 10000);
        QCOMPARE(ready.count(), 0);
    }

    // No history yet, or a folder in its place: even weights, as the plain runs draw.
    void unreadableHistory_givesEvenWeights()
    {
        QVERIFY(QDir().mkpath(m_path));
        AdaptiveWeightsReader reader(20);
        QSignalSpy ready(&reader, &AdaptiveWeightsReader::ready);
        reader.request(m_path);
        QVERIFY(ready.wait(10000));
        QCOMPARE(ready.first().first().value<CharacterWeights>(), CharacterWeights());
        QVERIFY(QDir().rmdir(m_path));
    }

private:
    QTemporaryDir m_dir;
    QString m_path;
};

QTEST_GUILESS_MAIN(AdaptiveWeightsReaderTest)
#include "adaptiveweightsreader_test.moc"
