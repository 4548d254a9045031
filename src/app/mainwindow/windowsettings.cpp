#include "app/mainwindow/windowsettings.h"

#include "app/controls/windowvalues.h"

#include <QFont>

namespace keyloft::app {

namespace {

// The font's size in points; a font set by pixel height is converted at the window's
// resolution, rounded to the nearest point.
int pointsOf(const QFont &font, const WindowValues &window)
{
    if (font.pointSize() > 0)
        return font.pointSize();
    if (font.pixelSize() > 0)
        return qRound(font.pixelSize() * 72.0 / window.logicalDpiY());
    return 0;
}

} // namespace

WindowSettings::WindowSettings(WindowValues &window) : m_window(window) {}

bool WindowSettings::save() const
{
    if (m_path.isEmpty())
        return false;
    return shell::saveSettings(m_path, fromControls(m_window));
}

void WindowSettings::apply(WindowValues &window, const shell::Settings &settings)
{
    window.setPitch(settings.freq);
    window.setSpeedPosition(settings.speed);
    window.setSpacingFactor(settings.delay);
    window.setLowerCaseChecked(settings.lowerCase);

    QFont font = window.textFont();
    // Qt cannot draw a size of 0 or less: the text area keeps its size.
    if (settings.fontSize > 0)
        font.setPointSize(settings.fontSize);
    // Face names are not cut: those of Linux fonts can be longer than 31 characters.
    if (!settings.fontName.isEmpty())
        font.setFamily(settings.fontName);
    window.setTextFont(font);

    window.setPunctuationChecked(settings.punctuation);
    window.setAccentedChecked(settings.accented);
}

shell::Settings WindowSettings::fromControls(const WindowValues &window)
{
    shell::Settings settings;
    settings.freq = window.pitchHz();
    settings.speed = window.speedPosition();
    settings.delay = window.spacingFactor();
    settings.lowerCase = window.lowerCaseChecked();
    const QFont font = window.textFont();
    settings.fontSize = pointsOf(font, window);
    settings.fontName = font.family();
    settings.punctuation = window.punctuationChecked();
    settings.accented = window.accentedChecked();
    return settings;
}

} // namespace keyloft::app
