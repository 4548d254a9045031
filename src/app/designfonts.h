#pragma once

#include <QFont>
#include <QString>

namespace keyloft::app {

// The fonts of the window design, under their design face names. Faces that Linux
// lacks are drawn by fallbacks: "MS Sans Serif" by the desktop's sans serif face
// (a substitution installed by installDesignFontFallbacks()), "Courier New" and any
// other face of the text area that is missing by a monospaced face (a style hint).
// family() keeps the design name, so settings store it as it was given.

// Maps "MS Sans Serif" to the desktop's general font. Call once QGuiApplication exists.
void installDesignFontFallbacks();

// "MS Sans Serif", points (8 for the windows, 10 for the About title), optionally bold.
QFont windowFont(int points = 8, bool bold = false);

// The text area's font: face at points, falling back to a monospaced face.
QFont memoFont(const QString &face = QStringLiteral("Courier New"), int points = 9);

} // namespace keyloft::app
