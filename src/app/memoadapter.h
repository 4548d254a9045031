#pragma once

#include <QString>

class QPlainTextEdit;

namespace keyloft::app {

// Speaks the text area's model over a QPlainTextEdit: the text with CR LF line
// breaks, and positions counted in that text, CR and LF one character each. Soft
// line wrapping plays no part. Setting the text takes CR LF, a lone CR and a lone LF
// each as one line break.
//
// A position that falls between the CR and the LF of a break stands for the end of
// the line before it.
class MemoAdapter final
{
public:
    explicit MemoAdapter(QPlainTextEdit &edit);

    QString Text() const;
    // Length of Text(), counted without building it.
    int length() const;
    // Replaces the whole text; the caret goes to the start and Modified becomes false.
    void setText(const QString &text);
    // Appends at the end without rewriting what is there; Modified stays as it was.
    void appendText(const QString &tail);

    // Caret position, or the first character of the selection (0..length).
    int SelStart() const;
    // Places the caret at pos (clamped into the text) with nothing selected.
    void setSelStart(int pos);
    int SelLength() const;
    // Selects length characters from SelStart() and scrolls them into view.
    void setSelLength(int length);

    bool Modified() const;
    void setModified(bool modified);

    // Converts between positions of the CR LF text and of the editor's document.
    int toDocument(int textPos) const;
    int fromDocument(int docPos) const;

    // The CR LF text of the editor's plain text, and back.
    static QString toCrLf(const QString &plain);
    static QString fromCrLf(const QString &text);

private:
    QPlainTextEdit &m_edit;
};

} // namespace keyloft::app
