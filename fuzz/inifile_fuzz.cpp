// Feeds arbitrary bytes to the INI reader and writer. Reading must never crash, and
// the settings written into any file must read back the same.
#include "shell/inifile.h"
#include "shell/settings.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using keyloft::shell::IniFile;
using keyloft::shell::Settings;

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

// Settings drawn from the input's bytes, so that the written values vary too.
Settings settingsFrom(const QByteArray &bytes)
{
    const auto at = [&](qsizetype i) -> qint32 {
        return bytes.isEmpty() ? 0 : qint32(quint8(bytes.at(i % bytes.size())));
    };
    Settings s;
    s.freq = qint32(quint32(at(0)) * 0x01010101u); // spans the whole 32-bit range
    s.speed = -at(1);
    s.delay = at(2);
    s.lowerCase = at(3) & 1;
    s.fontSize = at(4) - 128;
    s.punctuation = at(5) & 1;
    s.accented = at(6) & 1;
    // A face name is one line without surrounding blanks: keep letters and digits.
    QString face;
    for (const char c : bytes.left(3000)) {
        if (QChar::isLetterOrNumber(quint8(c)))
            face += QChar(quint8(c));
    }
    s.fontName = face.left(IniFile::MaxStringLength);
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    IniFile ini(bytes);
    const Settings before = keyloft::shell::readSettings(ini);
    check(before.fontName.size() <= IniFile::MaxStringLength);

    Settings written = settingsFrom(bytes);
    keyloft::shell::writeSettings(ini, written);
    written.speakerPath = before.speakerPath;
    check(keyloft::shell::readSettings(ini) == written);

    // Writing the same settings again changes nothing.
    const QByteArray once = ini.contents();
    keyloft::shell::writeSettings(ini, written);
    check(ini.contents() == once);

    if (const auto value = IniFile::parseInteger(QString::fromLatin1(bytes)))
        check(IniFile::parseInteger(QString::number(*value)) == value);
    return 0;
}
