#include "memosoundview.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>

namespace keyloft::app {

MemoSoundView::MemoSoundView(QPlainTextEdit &edit) : m_edit(edit)
{
    m_ownCursorWidth = m_edit.cursorWidth();
}

MemoSoundView::Piece MemoSoundView::hide(int from, int to)
{
    QTextCursor cursor(m_edit.document());
    // Text typed right after the piece is the user's, and shows at once.
    cursor.setKeepPositionOnInsert(true);
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    m_hidden.push_back(cursor);
    apply();
    return std::prev(m_hidden.end());
}

void MemoSoundView::reveal(Piece piece)
{
    m_hidden.erase(piece);
    apply();
}

void MemoSoundView::showHeard(const QTextCursor &heard)
{
    QTextCursor cursor(m_edit.document());
    const int from = heard.selectionStart();
    int to = heard.selectionEnd();
    cursor.setPosition(from);
    // A CR or LF has no character of its own in the editor: the line end stands for it.
    if (from == to && cursor.atBlockEnd() && cursor.block().next().isValid())
        ++to;
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    m_heard = cursor;
    if (!m_showsHeard) {
        m_showsHeard = true;
        m_ownPalette = m_edit.palette();
        QPalette invisible = m_ownPalette;
        for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            invisible.setColor(group, QPalette::Highlight, m_ownPalette.color(group, QPalette::Base));
            invisible.setColor(group, QPalette::HighlightedText,
                               m_ownPalette.color(group, QPalette::Text));
        }
        m_edit.setPalette(invisible);
    }
    apply();
}

void MemoSoundView::endHeard()
{
    if (!m_showsHeard)
        return;
    m_showsHeard = false;
    m_heard = QTextCursor();
    m_edit.setPalette(m_ownPalette);
    apply();
}

void MemoSoundView::apply()
{
    QList<QTextEdit::ExtraSelection> selections;
    QTextCharFormat invisible;
    invisible.setForeground(Qt::transparent);
    for (const QTextCursor &piece : m_hidden) {
        if (piece.hasSelection())
            selections.append({piece, invisible});
    }
    if (m_showsHeard && m_heard.hasSelection()) {
        QTextCharFormat highlight;
        highlight.setBackground(m_ownPalette.brush(QPalette::Active, QPalette::Highlight));
        highlight.setForeground(m_ownPalette.brush(QPalette::Active, QPalette::HighlightedText));
        selections.append({m_heard, highlight});
    }
    m_edit.setExtraSelections(selections);
    // A caret after hidden characters would tell how many are coming.
    m_edit.setCursorWidth(m_hidden.empty() ? m_ownCursorWidth : 0);
}

} // namespace keyloft::app
