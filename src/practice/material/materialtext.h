#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace keyloft::practice {

class RandomSource;

// True when every character of item other than a blank is one of characters.
bool isMadeOf(QStringView item, QStringView characters);

// The items one after another, a blank between two, lines broken before an item that
// would take a line past kMaterialLineLength characters (an item longer than that
// stands on a line of its own). Line breaks are LF.
QString joinItems(const QStringList &items);

// count items drawn at random from list, of those made of only (all when it is empty),
// joined by joinItems(). Empty when none of list is.
QString drawItems(const QStringList &list, QStringView only, int count, RandomSource &random);

// Longest line joinItems() makes of short items: a line fits the text area at its design
// width (about 45 characters of its font), so that no line wraps.
inline constexpr qsizetype kMaterialLineLength = 40;

} // namespace keyloft::practice
