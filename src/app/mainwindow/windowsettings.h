#pragma once

#include "shell/settings.h"

#include <QString>

namespace keyloft::app {

class WindowValues;

// Moves the settings between the settings file and the main window's controls, which
// hold them while the program runs: read once at start, written at every close query.
class WindowSettings final
{
public:
    explicit WindowSettings(WindowValues &window);

    // The settings file. Empty (the default) stands for none: save() writes nothing.
    QString path() const { return m_path; }
    void setPath(const QString &path) { m_path = path; }

    // Writes the controls' values into the file, keeping its other lines, and replaces
    // it in one step. False, with the file as it was, when it cannot be written, and
    // without writing when it cannot be read whole or is no regular file.
    bool save() const;

    // Applies each value in the file's key order: the tone field, speed and spacing
    // take their values clamped into their ranges (a speed that differs from the
    // current position fires the speed change handler); the three option marks are set
    // without their handlers; the text area takes the size, then the face. A size of 0
    // or less keeps the current size, an empty face the current face.
    static void apply(WindowValues &window, const shell::Settings &settings);
    // The controls' values as the file keeps them: the tone field's number as typed
    // (100 when it holds no number), the font size in points and the face as set.
    static shell::Settings fromControls(const WindowValues &window);

private:
    WindowValues &m_window;
    QString m_path;
};

} // namespace keyloft::app
