#pragma once

#include <QString>

class QFileDialog;
class QWidget;

namespace keyloft::app {

// One of the main window's two text-file choosers (open or save). Both offer the one
// filter "Text Files (*.txt)", add the extension txt to a name typed without one,
// neither asks before overwriting nor insists that a file to open exist, and each
// offers the name last chosen in it the next time it opens. The dialog lives as long
// as its parent window.
class TextFileDialog final
{
public:
    enum class Purpose
    {
        Open,
        Save,
    };

    // objectName names the dialog widget, so that it can be found among the parent's
    // children.
    TextFileDialog(Purpose purpose, const QString &objectName, QWidget *parent);

    // Shows the dialog modally. True when the user chose a name (then in fileName()),
    // false when cancelled.
    bool exec();
    // The full path last chosen; empty until a name has been chosen.
    QString fileName() const { return m_fileName; }

    QFileDialog *dialog() const { return m_dialog; }

private:
    Q_DISABLE_COPY_MOVE(TextFileDialog)

    QFileDialog *m_dialog;
    QString m_fileName;
};

} // namespace keyloft::app
