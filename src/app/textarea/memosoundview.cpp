#include "app/textarea/memosoundview.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>
#include <vector>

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

void MemoSoundView::beginHeard()
{
    if (m_showsHeard)
        return;
    m_showsHeard = true;
    m_heard = QTextCursor();
    m_ownPalette = m_edit.palette();
    // The editor paints its own selection over the extra ones: without a background
    // and in the plain text colour, it shows as plain text, and over the heard
    // character it leaves that highlight showing.
    QPalette invisible = m_ownPalette;
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        invisible.setColor(group, QPalette::Highlight, Qt::transparent);
        invisible.setColor(group, QPalette::HighlightedText,
                           m_ownPalette.color(group, QPalette::Text));
    }
    m_edit.setPalette(invisible);
    apply();
}

void MemoSoundView::showHeard(const QTextCursor &heard)
{
    beginHeard();
    QTextCursor cursor(m_edit.document());
    const int from = heard.selectionStart();
    int to = heard.selectionEnd();
    cursor.setPosition(from);
    // A CR or LF has no character of its own in the editor: the line end stands for it.
    if (from == to && cursor.atBlockEnd() && cursor.block().next().isValid())
        ++to;
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    m_heard = cursor;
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
    // Pieces next to each other go in as one selection: the editor draws a second
    // selection that starts where another ends in its own colours.
    std::vector<std::pair<int, int>> ranges;
    for (const QTextCursor &piece : m_hidden) {
        if (piece.hasSelection())
            ranges.emplace_back(piece.selectionStart(), piece.selectionEnd());
    }
    std::sort(ranges.begin(), ranges.end());
    for (std::size_t i = 0; i < ranges.size();) {
        auto [from, to] = ranges[i];
        for (++i; i < ranges.size() && ranges[i].first <= to; ++i)
            to = std::max(to, ranges[i].second);
        QTextCursor cursor(m_edit.document());
        cursor.setKeepPositionOnInsert(true);
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        selections.append({cursor, invisible});
    }
    if (m_showsHeard && m_heard.hasSelection()) {
        QTextCharFormat highlight;
        highlight.setBackground(m_ownPalette.brush(QPalette::Active, QPalette::Highlight));
        // In the text colour, as the editor's own selection draws it on top.
        highlight.setForeground(m_ownPalette.brush(QPalette::Active, QPalette::Text));
        selections.append({m_heard, highlight});
    }
    m_edit.setExtraSelections(selections);
    // A caret after hidden characters would tell how many are coming.
    m_edit.setCursorWidth(m_hidden.empty() ? m_ownCursorWidth : 0);
}

} // namespace keyloft::app
