#include "app/documents/documentactions.h"

#include "app/documents/confirmbox.h"
#include "app/textarea/memoadapter.h"
#include "shell/usererror.h"

namespace keyloft::app {

namespace {

// Ends the command; the window's error box shows the message.
[[noreturn]] void fail(const QString &message)
{
    throw shell::UserError(message);
}

} // namespace

DocumentActions::DocumentActions(QWidget *window, MemoAdapter &memo,
                                 std::function<void()> focusText)
    : m_window(window), m_memo(memo), m_focusText(std::move(focusText)),
      m_openDialog(TextFileDialog::Purpose::Open, QStringLiteral("OpenDialog1"), window),
      m_saveDialog(TextFileDialog::Purpose::Save, QStringLiteral("SaveDialog1"), window)
{}

bool DocumentActions::saveStep()
{
    if (!m_saveDialog.exec())
        return false;
    const shell::TextSaveResult saved =
        shell::saveTextFile(m_saveDialog.fileName(), m_memo.text(), m_encoding);
    if (!saved.ok())
        fail(saved.error);
    m_documentPath = m_saveDialog.fileName();
    return true;
}

void DocumentActions::clear()
{
    m_memo.setText(QString());
    m_encoding = shell::TextEncoding::Latin1;
    m_documentPath.clear();
}

void DocumentActions::load(const QString &fileName)
{
    const shell::TextLoadResult loaded = shell::loadTextFile(fileName);
    if (!loaded.ok())
        fail(loaded.error);
    m_encoding = loaded.encoding;
    m_documentPath = fileName;
    // The same text again leaves the text area alone: caret, selection and undo stay.
    if (loaded.text != m_memo.text())
        m_memo.setText(loaded.text);
}

// Before Open and a drop replace changed text: Yes saves it (saved or not, the command
// goes on), No clears it, Cancel ends the command (false).
bool DocumentActions::offerToSave(const QString &question)
{
    if (!m_memo.isModified())
        return true;
    switch (confirm(m_window, question)) {
    case ConfirmAnswer::Cancel:
        return false;
    case ConfirmAnswer::Yes:
        saveStep();
        break;
    case ConfirmAnswer::No:
        clear();
        break;
    }
    return true;
}

// Saving leaves the modified flag as it was: the next New, Open or drop asks again.
void DocumentActions::SaveAs1Click()
{
    saveStep();
}

void DocumentActions::New1Click()
{
    if (!m_memo.isModified()) {
        clear();
        return;
    }
    switch (confirm(m_window, QStringLiteral("Save Text?"))) {
    case ConfirmAnswer::Yes:
        // A cancelled save dialog keeps the text, still changed.
        if (saveStep())
            clear();
        break;
    case ConfirmAnswer::No:
        clear();
        break;
    case ConfirmAnswer::Cancel:
        break;
    }
}

void DocumentActions::Open1Click()
{
    if (!offerToSave(QStringLiteral("Save Text?")))
        return;
    if (!m_openDialog.exec())
        return;
    clear();
    load(m_openDialog.fileName());
    m_memo.setModified(false);
}

void DocumentActions::WMDropFiles(const QStringList &fileNames)
{
    if (fileNames.isEmpty() || fileNames.constFirst().isEmpty())
        return;
    if (!offerToSave(QStringLiteral("Save Current Text?")))
        return;
    load(fileNames.constFirst());
    m_memo.setModified(false);
    m_focusText();
}

} // namespace keyloft::app
