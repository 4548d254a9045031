#pragma once

#include <QPalette>
#include <QTextCursor>
#include <list>

class QPlainTextEdit;

namespace keyloft::app {

// What the text area paints while its text runs ahead of the sound: characters a
// run has written but that are not heard yet are drawn invisibly, and while a run
// is active the character being heard is highlighted in place of the editor's own
// selection, which is drawn invisibly. None of it touches the text, the selection
// or the modified flag: it lives in the editor's extra selections and palette.
class MemoSoundView final
{
public:
    explicit MemoSoundView(QPlainTextEdit &edit);
    MemoSoundView(const MemoSoundView &) = delete;
    MemoSoundView &operator=(const MemoSoundView &) = delete;

    using Piece = std::list<QTextCursor>::iterator;
    // Hides the document's characters from..to (editor positions) until revealed.
    Piece hide(int from, int to);
    void reveal(Piece piece);

    // From now on the editor's own selection is drawn invisibly, and nothing is
    // highlighted as heard yet.
    void beginHeard();
    // Highlights the selection of `heard` (an editor cursor) as the character being
    // heard, and from then on draws the editor's own selection invisibly. A line
    // break (an empty selection at the end of a line) shows as its line end selected.
    void showHeard(const QTextCursor &heard);
    // The editor's own selection is painted again, and the heard one no more.
    void endHeard();

private:
    void apply();

    QPlainTextEdit &m_edit;
    std::list<QTextCursor> m_hidden;
    QTextCursor m_heard;
    bool m_showsHeard = false;
    QPalette m_ownPalette;
    int m_ownCursorWidth = 1;
};

} // namespace keyloft::app
