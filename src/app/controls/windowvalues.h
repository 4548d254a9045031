#pragma once

#include <QFont>

class QWidget;

namespace keyloft::app {

struct MainWindowUi;

// The main window's values that the settings file keeps, read and set on the controls
// that hold them while the program runs. Window thread only.
class WindowValues final
{
public:
    // window: the main window; ui: its controls, built.
    WindowValues(const QWidget &window, const MainWindowUi &ui) : m_window(window), m_ui(ui) {}

    // Speed position 30..150; the track bar's change fires SpeedTChange.
    int speedPosition() const;
    void setSpeedPosition(int position);
    // Pitch in hertz, brought into 100..2000 and shown in the tone field.
    int pitchHz() const;
    void setPitch(int hz);
    // Spacing factor 1..10.
    int spacingFactor() const;
    void setSpacingFactor(int factor);
    // The Options menu's marks, set without their handlers.
    bool lowerCaseChecked() const;
    void setLowerCaseChecked(bool checked);
    bool punctuationChecked() const;
    void setPunctuationChecked(bool checked);
    bool accentedChecked() const;
    void setAccentedChecked(bool checked);
    // The text area's font; the face name is kept as given, a missing face drawn by
    // a monospaced one.
    QFont textFont() const;
    void setTextFont(const QFont &font);
    // The window's vertical resolution, for font sizes set in pixels.
    int logicalDpiY() const;

private:
    const QWidget &m_window;
    const MainWindowUi &m_ui;
};

} // namespace keyloft::app
