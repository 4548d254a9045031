#pragma once

#include <QString>

namespace keyloft::practice {

// What a run sees of the main window. The window implements it with its real
// controls; tests implement it with a plain struct.
//
// Everything is called on the window thread, except what a run reads as it gives the
// keying its next character: textLength() and characterAt() while the text is shared,
// and the three check marks. Those may be called from any thread.
//
// Text positions follow the text area's model: the text holds CR LF line breaks
// and CR and LF count as one character each.
class RunHost
{
public:
    virtual ~RunHost() = default;

    // The text area's whole text, CR LF line breaks.
    virtual QString text() const = 0;
    // Length of text(), without building it: runs ask for it at every character.
    virtual int textLength() const = 0;
    // While shared, textLength() and characterAt() may be called from any thread and
    // read the text as the user's last edit left it.
    virtual void shareText(bool shared) { (void)shared; }
    // The character of text() at pos (0 <= pos < textLength()), without building the
    // text: a Text run reads one at every character, however long the text is.
    virtual QChar characterAt(int pos) const = 0;
    // Appends at the end without rewriting the text; leaves the modified flag as it was.
    virtual void appendText(const QString &tail) = 0;
    // Caret position, or the first character of the selection.
    virtual int selStart() const = 0;
    // Places the caret at pos with nothing selected.
    virtual void setSelStart(int pos) = 0;
    // Selects length characters from selStart() and scrolls them into view.
    virtual void setSelLength(int length) = 0;
    // Gives the text area the input focus.
    virtual void focusTextArea() = 0;

    // Busy lamp: lime while a run is active, red otherwise.
    virtual void setBusyLamp(bool busy) = 0;
    // The panel that holds the four send buttons.
    virtual void setSendPanelEnabled(bool enabled) = 0;
    // The File menu with its items and their shortcuts.
    virtual void setFileMenuEnabled(bool enabled) = 0;

    // Asks the main window to close. Its close query calls RunControl::closeQuery(),
    // which tells it whether to defer the real close until the active run has returned.
    virtual void closeWindow() = 0;

    // Check marks of the Options menu, read afresh for every character (any thread).
    virtual bool lowerCaseChecked() const = 0;
    virtual bool punctuationChecked() const = 0;
    virtual bool accentedChecked() const = 0;
};

} // namespace keyloft::practice
