#pragma once

#include <QString>

namespace keyloft::app {

// QTextDocument ends a paragraph at U+2029 PARAGRAPH SEPARATOR and at U+FDD0 and U+FDD1
// (its own marks of a frame's start and end) wherever they stand in a text it is given,
// so they would come back as line breaks. The text area's editor is given a stand-in for
// each instead, which it keeps as a character: a lone low surrogate, U+DC29, U+DDD0 or
// U+DDD1 after anything but a high surrogate (after one, it is the second half of a
// character beyond the BMP, such as U+1FDD0). No text read from a file holds a lone
// surrogate, since valid UTF-8 encodes none and Latin-1 has none. One character stands
// for one, so positions agree in both texts.
//
// Every other character passes unchanged; fromStandIns(toStandIns(text)) gives back
// every text that holds no lone surrogate.
QString toStandIns(QString text);
QString fromStandIns(QString text);

} // namespace keyloft::app
