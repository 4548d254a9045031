#pragma once

#include <QString>

namespace keyloft::shell {

class IniFile;

// The values kept in the settings file, section "Morse". readSettings() returns them
// as stored, without the controls' ranges: the controls clamp what they are given.
// Holds no file and touches no control.
struct Settings
{
    // Key Freq: tone pitch in hertz; the tone field clamps it into 100..2000.
    qint32 freq = 750;
    // Key Speed: speed position; the speed control clamps it into 30..150.
    qint32 speed = 100;
    // Key Delay: spacing factor; the spacing control clamps it into 1..10.
    qint32 delay = 1;
    // Key Case: Lower Case checked.
    bool lowerCase = true;
    // Key Size: text area font size in points. Read without a range check; a size of
    // 0 or less is one the font cannot take, and the text area then keeps its size.
    qint32 fontSize = 9;
    // Key Font: text area face name, up to 2047 characters. An empty name means the
    // text area keeps its face.
    QString fontName = QStringLiteral("Courier New");
    // Key Punctuation: Punctuation checked.
    bool punctuation = false;
    // Key Accented: Accented Chars checked.
    bool accented = false;
    // Key Speaker: sound through the emulated PC speaker ports instead of the tone
    // service. Read only; the program never writes it.
    bool speakerPath = false;

    friend bool operator==(const Settings &, const Settings &) = default;
};

// Reads the keys of section "Morse", each with its default when missing or unreadable.
Settings readSettings(const IniFile &ini);

// Writes the eight keys Freq, Speed, Delay, Case, Size, Font, Punctuation, Accented,
// in that order, into section "Morse" of ini. Speaker is left as it is.
void writeSettings(IniFile &ini, const Settings &settings);

// Reads the settings file at path; a missing or unreadable file, and anything that is
// no regular file, give the defaults.
Settings loadSettings(const QString &path);

// Reads the file at path as it is now, writes the eight keys into it and replaces it
// atomically. Returns false, with the file unchanged, when it cannot be written, and
// without writing when what is at path cannot be read whole or is no regular file
// (see IniFile::loadForUpdate): its other lines would be lost.
bool saveSettings(const QString &path, const Settings &settings);

} // namespace keyloft::shell
