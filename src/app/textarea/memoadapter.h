#pragma once

#include <QObject>
#include <QString>
#include <QTextBlock>
#include <vector>

class QPlainTextEdit;

namespace keyloft::app {

// Speaks the text area's model over a QPlainTextEdit: the text with CR LF line
// breaks, and positions counted in that text, CR and LF one character each. Soft
// line wrapping plays no part. Setting the text takes CR LF, a lone CR and a lone LF
// each as one line break. Characters the editor would take as paragraph separators
// (U+2029, U+FDD0, U+FDD1) are kept as characters of their own (see separatorstandins.h).
//
// A position that falls between the CR and the LF of a break stands for the end of
// the line before it.
//
// Appending stays cheap however long the text grows. The editor lays out a whole
// paragraph whenever it changes, and the random runs write one endless paragraph; so
// once the last paragraph is long, an append ends it in a soft break where a wrapped
// line starts anyway. Soft breaks look like wrapping and are not part of the text.
// Whatever could show them (a key, a click, a new width or font) joins them first.
class MemoAdapter final : public QObject
{
public:
    explicit MemoAdapter(QPlainTextEdit &edit);
    ~MemoAdapter() override;

    QString text() const;
    // Length of text(), counted without building it.
    int length() const;
    // The character of text() at pos (0 <= pos < length()), found in logarithmic time.
    QChar characterAt(int pos) const;
    // Replaces the whole text; the caret goes to the start and Modified becomes false.
    void setText(const QString &text);
    // Appends at the end without rewriting what is there; Modified stays as it was.
    void appendText(const QString &tail);
    // Writes text as the user's own edit would: in place of the whole text, or at its
    // end after a line break (none when the text is empty or ends in one). One step
    // to undo; Modified becomes true. The caret goes to the start of what was written.
    void writeAsEdit(const QString &text, bool append);

    // Caret position, or the first character of the selection (0..length).
    int selStart() const;
    // Places the caret at pos (clamped into the text) with nothing selected.
    void setSelStart(int pos);
    int selLength() const;
    // Selects length characters from selStart() and scrolls them into view.
    void setSelLength(int length);

    bool isModified() const;
    void setModified(bool modified);

    // Converts between positions of the CR LF text and of the editor's document.
    int toDocument(int textPos) const;
    int fromDocument(int docPos) const;

    // The CR LF text of the editor's plain text, and back; the separators' stand-ins
    // become the separators again, and back.
    static QString toCrLf(const QString &plain);
    static QString fromCrLf(const QString &text);

    // Paragraphs longer than this end in a soft break at their last wrapped line.
    static constexpr int kSoftBreakLength = 500;
    // Number of soft breaks in the editor now.
    int softBreakCount() const;
    // Joins every soft break back into its paragraph.
    void joinSoftBreaks();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void breakLastParagraph();
    const std::vector<int> &softBlocks() const;
    int softBreaksBefore(int blockNumber) const;
    // A block with where it lies in the document and in the CR LF text.
    struct BlockSpot
    {
        QTextBlock block;
        int position = 0; // in the document
        int number = 0;
        int textStart = 0; // in the CR LF text
    };
    int textStart(const QTextBlock &block) const;
    BlockSpot spotOf(const QTextBlock &block) const;
    BlockSpot nextSpot(const BlockSpot &spot) const;
    BlockSpot blockAtText(int textPos) const;

    QPlainTextEdit &m_edit;
    // Block numbers of the blocks that continue the paragraph before them, ascending;
    // rebuilt from the blocks' states after any change but an append.
    mutable std::vector<int> m_softBlocks;
    mutable bool m_softBlocksStale = false;
    // The block that blockAtText() found last; forgotten at every change of the text.
    mutable BlockSpot m_hint;
    bool m_appending = false;
};

} // namespace keyloft::app
