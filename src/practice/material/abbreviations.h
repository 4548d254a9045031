#pragma once

#include <QString>
#include <QStringList>

namespace keyloft::practice {

class RandomSource;

// The abbreviations and Q codes most used in amateur radio telegraphy, as they are
// sent: CQ, DE, RST, QTH, QSL, 73, TNX, FB and the like.
struct Abbreviations
{
    static const QStringList &all();

    // count of them drawn at random, of those made only of the characters of `only`
    // (all when it is empty), joined by joinItems(). Empty when none is.
    static QString draw(RandomSource &random, int count, const QString &only);
};

} // namespace keyloft::practice
