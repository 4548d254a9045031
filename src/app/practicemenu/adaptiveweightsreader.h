#pragma once

#include "practice/characterweights.h"

#include <QFutureWatcher>
#include <QObject>
#include <QString>
#include <optional>

namespace keyloft::app {

// Reads draw weights from the errors of the latest checks in the history, on a thread
// of its own: those of Adaptive Practice, and (a reader of its own) those the character
// drill draws by. A large history takes a fifth of a second to read: on the GUI thread
// that would hold the window still at the program's start and after every check stored
// (with Adaptive Practice on), and whenever the drill opens.
class AdaptiveWeightsReader final : public QObject
{
    Q_OBJECT

public:
    // lastChecks: how many of the latest checks the weights are taken from.
    explicit AdaptiveWeightsReader(qsizetype lastChecks, QObject *parent = nullptr);

    // Reads the history at path; ready() follows. Asked again while a reading is under
    // way (a check stored meanwhile), it reads once more when that one ends, and only
    // the latest reading is given.
    void request(const QString &historyPath);
    // Drops what a reading under way would give.
    void cancel();
    // True from request() until ready() or cancel().
    bool isReading() const { return m_wanted; }
    // No reading runs in the background, and none has an end still to be handled: no
    // ready() can come before the next request().
    bool isIdle() const { return !m_busy; }

signals:
    void ready(const keyloft::practice::CharacterWeights &weights);

private:
    void start(const QString &historyPath);

    const qsizetype m_lastChecks;
    QFutureWatcher<practice::CharacterWeights> m_reading;
    bool m_busy = false;   // a reading runs, or its end is yet to be handled
    bool m_wanted = false; // its weights are to be given
    std::optional<QString> m_again;
};

} // namespace keyloft::app
