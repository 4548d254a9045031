#include "practice/pileup/pileuplog.h"

#include "practice/pileup/pileupdraw.h"

#include <QStringList>

namespace keyloft::practice {

namespace {

// The words of an exchange that carry its meaning: in capitals, without the report,
// each number without its leading zeros.
QStringList exchangeWords(QStringView exchange)
{
    QStringList words;
    for (const QStringView word : exchange.split(u' ', Qt::SkipEmptyParts)) {
        const QString upper = word.toString().toUpper();
        if (upper == u"5NN" || upper == u"599")
            continue;
        bool number = false;
        const qulonglong value = upper.toULongLong(&number);
        words << (number ? QString::number(value) : upper);
    }
    return words;
}

} // namespace

bool sameExchange(QStringView logged, QStringView sent)
{
    return exchangeWords(logged) == exchangeWords(sent);
}

PileupVerdict checkEntry(const PileupLogEntry &entry, const PileupCaller *answered)
{
    if (!answered || entry.call.trimmed().toUpper() != answered->call)
        return PileupVerdict::WrongCall;
    return sameExchange(entry.exchange, answered->exchange) ? PileupVerdict::Right
                                                            : PileupVerdict::WrongExchange;
}

} // namespace keyloft::practice
