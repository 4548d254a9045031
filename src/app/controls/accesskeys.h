#pragma once

#include <QStringList>

namespace keyloft::app {

// Gives the items of one menu their automatic access keys. captions are the items
// from top to bottom; "&" marks a caption's own access key ("&&" is a literal "&")
// and "-" is a separator. Going down the menu, every caption that marks no key gets
// an "&" before its first letter or digit, read from the left, that no other item of
// the menu uses as its key (letters compared without case). A caption with no such
// character stays as it is.
QStringList withAccessKeys(const QStringList &captions);

// The access key that caption marks, upper-cased, or a null QChar.
QChar markedAccessKey(const QString &caption);

} // namespace keyloft::app
