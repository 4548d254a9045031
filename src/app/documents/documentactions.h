#pragma once

#include "app/documents/textfiledialog.h"
#include "shell/textfile.h"

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace keyloft::app {

class MemoAdapter;

// The text area as a document: File > New, Open... and Save As..., and a file dropped
// onto the window. Before New, Open or a drop replaces text the user has changed, a
// confirmation box offers to save it first ("Save Text?", for a drop "Save Current
// Text?"). Each file dialog remembers only the name last chosen in it; the file the
// text last came from or went to is known (documentPath()) for others to suggest names
// by, and shown nowhere.
//
// A text is saved in the encoding its file was read in; a new text in Latin-1 when
// every character fits, else in UTF-8.
//
// A file that cannot be written or read ends the command with a shell::UserError carrying
// the message for the error box ("Cannot create file ...", "Cannot open file ...",
// "Text exceeds memo capacity"); what the command did before it stays done, and the
// text area keeps what it held then.
class DocumentActions final
{
public:
    // window: parent of the dialogs and boxes. memo: the text area. focusText: gives
    // the text area the input focus.
    DocumentActions(QWidget *window, MemoAdapter &memo, std::function<void()> focusText);

    void New1Click();
    void Open1Click();
    void SaveAs1Click();
    // Loads the first of the dropped files; the others are ignored.
    void WMDropFiles(const QStringList &fileNames);

    // The file the text was last read from or saved to; empty for a new text.
    const QString &documentPath() const { return m_documentPath; }

    // The encoding the text came in, and is saved in if every character fits it.
    shell::TextEncoding encoding() const { return m_encoding; }

    TextFileDialog &openDialog() { return m_openDialog; }
    TextFileDialog &saveDialog() { return m_saveDialog; }

private:
    Q_DISABLE_COPY_MOVE(DocumentActions)

    // Shows the save dialog and writes the text to the chosen file. False when the
    // dialog was cancelled; throws when the file cannot be written.
    bool saveStep();
    bool offerToSave(const QString &question);
    // Empties the text area: a new text.
    void clear();
    // Reads the file into the text area; throws when it cannot be read.
    void load(const QString &fileName);

    QWidget *m_window;
    MemoAdapter &m_memo;
    std::function<void()> m_focusText;
    TextFileDialog m_openDialog;
    TextFileDialog m_saveDialog;
    shell::TextEncoding m_encoding = shell::TextEncoding::Latin1;
    QString m_documentPath;
};

} // namespace keyloft::app
