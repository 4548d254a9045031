#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

namespace keyloft::app {

// The fonts of the window design, under their design face names. family() keeps the
// design name, so settings store it as it was given; a face that is not installed is
// drawn by a stand-in named after it in the font's family list:
// - "MS Sans Serif" by Liberation Sans (Arial's metrics), else Arial, else the
//   desktop's face;
// - "Courier New" by Liberation Mono (its metrics), else the desktop's fixed face;
// - any other missing face of the text area by the face that draws "Courier New".
// The stand-ins are chosen here rather than by fontconfig, whose match for a missing
// face depends on what else a machine has installed and need not be monospaced.

// Makes fonts that name a design face anywhere in the program draw its stand-in.
// Call once QGuiApplication exists.
void installDesignFontFallbacks();

// The face that draws "MS Sans Serif": the face itself when installed.
QString windowFace();
// The face that draws "Courier New": installed and of fixed pitch.
QString textFace();

// "MS Sans Serif", points (8 for the windows, 10 for the About title), optionally bold.
QFont windowFont(int points = 8, bool bold = false);

// The text area's font: face at points, drawn by textFace() when face is missing.
QFont memoFont(const QString &face = QStringLiteral("Courier New"), int points = 9);
// font as the text area shows it: its face first, the stand-in after it when the face
// is not installed, with face, size and style kept.
QFont textAreaFont(const QFont &font);

// font narrowed (QFont::setStretch) just enough that every line of lines, without its
// trailing blanks, is at most width pixels wide; font itself when they already fit.
QFont narrowedToFit(const QFont &font, const QStringList &lines, qreal width);

} // namespace keyloft::app
