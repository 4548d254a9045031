#include "app/practicemenu/adaptiveweightsreader.h"

#include "progress/checkhistory.h"
#include "shell/historyfile.h"

#include <QtConcurrent/QtConcurrentRun>
#include <utility>

namespace keyloft::app {

AdaptiveWeightsReader::AdaptiveWeightsReader(qsizetype lastChecks, QObject *parent)
    : QObject(parent), m_lastChecks(lastChecks)
{
    connect(&m_reading, &QFutureWatcher<practice::CharacterWeights>::finished, this, [this] {
        m_busy = false;
        if (std::optional<QString> path = std::exchange(m_again, std::nullopt)) {
            start(*path);
            return;
        }
        if (std::exchange(m_wanted, false))
            emit ready(m_reading.result());
    });
}

void AdaptiveWeightsReader::request(const QString &historyPath)
{
    m_wanted = true;
    if (m_busy) {
        m_again = historyPath;
        return;
    }
    start(historyPath);
}

void AdaptiveWeightsReader::cancel()
{
    m_wanted = false;
    m_again.reset();
}

void AdaptiveWeightsReader::start(const QString &historyPath)
{
    m_busy = true;
    m_reading.setFuture(QtConcurrent::run([path = historyPath, lastChecks = m_lastChecks] {
        return practice::CharacterWeights::fromErrorRates(
            progress::recentErrorRates(shell::loadHistory(path).records, lastChecks));
    }));
}

} // namespace keyloft::app
