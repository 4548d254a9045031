/*
 * Carries the settings between a Settings struct and the keys of one INI section. Loading parses
 * the file into an IniFile and picks the values out; saving reads the file again, edits the keys
 * in that copy and writes the whole back. The key names must match in the reading and the writing
 * function, or a saved value would come back as its default.
 */
#include "shell/settings.h"

#include "shell/inifile.h"

namespace keyloft::shell {

namespace {

const QString Section = QStringLiteral("Morse");

} // namespace

Settings readSettings(const IniFile &ini)
{
    // The struct's own initialisers are the only place the defaults stand.
    const Settings defaults;
    Settings s;
    // Text such as "abc" or 3000000000 gives the default, being no 32-bit integer, while 5000
    // comes back as 5000.
    s.freq = ini.readInteger(Section, QStringLiteral("Freq"), defaults.freq);
    s.speed = ini.readInteger(Section, QStringLiteral("Speed"), defaults.speed);
    s.delay = ini.readInteger(Section, QStringLiteral("Delay"), defaults.delay);
    s.lowerCase = ini.readBool(Section, QStringLiteral("Case"), defaults.lowerCase);
    s.fontSize = ini.readInteger(Section, QStringLiteral("Size"), defaults.fontSize);
    s.fontName = ini.readString(Section, QStringLiteral("Font"), defaults.fontName);
    s.punctuation = ini.readBool(Section, QStringLiteral("Punctuation"), defaults.punctuation);
    s.accented = ini.readBool(Section, QStringLiteral("Accented"), defaults.accented);
    s.speakerPath = ini.readBool(Section, QStringLiteral("Speaker"), defaults.speakerPath);
    return s;
}

void writeSettings(IniFile &ini, const Settings &settings)
{
    // A missing key goes after the section's last non-blank line, so the order of these calls
    // becomes the order in a new file.
    ini.writeInteger(Section, QStringLiteral("Freq"), settings.freq);
    ini.writeInteger(Section, QStringLiteral("Speed"), settings.speed);
    ini.writeInteger(Section, QStringLiteral("Delay"), settings.delay);
    ini.writeBool(Section, QStringLiteral("Case"), settings.lowerCase);
    ini.writeInteger(Section, QStringLiteral("Size"), settings.fontSize);
    ini.writeString(Section, QStringLiteral("Font"), settings.fontName);
    ini.writeBool(Section, QStringLiteral("Punctuation"), settings.punctuation);
    ini.writeBool(Section, QStringLiteral("Accented"), settings.accented);
}

Settings loadSettings(const QString &path)
{
    return readSettings(IniFile::load(path));
}

bool saveSettings(const QString &path, const Settings &settings)
{
    // Read afresh: lines another copy of the program or an editor changed since
    // start-up are kept.
    std::optional<IniFile> ini = IniFile::loadForUpdate(path);
    // With nothing at path ini is empty, not nullopt, so a first save goes on and creates the
    // file.
    if (!ini)
        return false;
    writeSettings(*ini, settings);
    return ini->save(path);
}

} // namespace keyloft::shell
