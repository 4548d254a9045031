#include "practice/material/materialtext.h"

#include "practice/randomsource.h"

namespace keyloft::practice {

bool isMadeOf(QStringView item, QStringView characters)
{
    for (const QChar ch : item) {
        if (ch != u' ' && !characters.contains(ch))
            return false;
    }
    return true;
}

QString joinItems(const QStringList &items)
{
    QString text;
    qsizetype lineLength = 0;
    for (const QString &item : items) {
        if (lineLength > 0 && lineLength + 1 + item.size() > kMaterialLineLength) {
            text += u'\n';
            lineLength = 0;
        } else if (lineLength > 0) {
            text += u' ';
            ++lineLength;
        }
        text += item;
        lineLength += item.size();
    }
    return text;
}

QString drawItems(const QStringList &list, QStringView only, int count, RandomSource &random)
{
    QStringList choice;
    for (const QString &item : list) {
        if (only.isEmpty() || isMadeOf(item, only))
            choice.append(item);
    }
    if (choice.isEmpty())
        return {};
    QStringList items;
    for (int i = 0; i < count; ++i)
        items.append(choice.at(random.draw(int(choice.size()))));
    return joinItems(items);
}

} // namespace keyloft::practice
