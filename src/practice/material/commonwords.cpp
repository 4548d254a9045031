#include "practice/material/commonwords.h"

#include "practice/material/materialtext.h"

#include <QFile>
#include <algorithm>

namespace keyloft::practice {

const QStringList &CommonWords::all()
{
    static const QStringList words = [] {
        QFile file(QStringLiteral(":/keyloft/common-words.txt"));
        if (!file.open(QIODevice::ReadOnly))
            return QStringList();
        return QString::fromLatin1(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }();
    return words;
}

QString CommonWords::draw(RandomSource &random, int count, int listSize, const QString &only)
{
    const QStringList &words = all();
    return drawItems(words.first(std::clamp<qsizetype>(listSize, 0, words.size())), only, count,
                     random);
}

} // namespace keyloft::practice
