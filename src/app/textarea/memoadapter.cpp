#include "app/textarea/memoadapter.h"

#include "app/textarea/separatorstandins.h"

#include <QEvent>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>

namespace keyloft::app {

namespace {

// State of a block that continues the paragraph before it (a soft break).
constexpr int kSoftBreak = 0x50F7;

bool isSoftBreak(const QTextBlock &block)
{
    return block.userState() == kSoftBreak;
}

} // namespace

MemoAdapter::MemoAdapter(QPlainTextEdit &edit) : m_edit(edit)
{
    connect(edit.document(), &QTextDocument::contentsChange, this, [this] {
        m_hint = {};
        if (!m_appending && !m_softBlocks.empty())
            m_softBlocksStale = true;
    });
    m_edit.installEventFilter(this);
    m_edit.viewport()->installEventFilter(this);
}

MemoAdapter::~MemoAdapter() = default;

QString MemoAdapter::toCrLf(const QString &plain)
{
    QString text = fromStandIns(plain);
    text.replace(u'\n', QStringLiteral("\r\n"));
    return text;
}

QString MemoAdapter::fromCrLf(const QString &text)
{
    QString plain = toStandIns(text);
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    plain.replace(u'\r', u'\n');
    return plain;
}

// From the blocks themselves: the editor's plain text would turn no-break spaces into
// blanks and soft breaks into line breaks.
QString MemoAdapter::text() const
{
    QString text;
    text.reserve(length());
    for (QTextBlock block = m_edit.document()->begin(); block.isValid(); block = block.next()) {
        if (block.blockNumber() > 0 && !isSoftBreak(block))
            text += QStringLiteral("\r\n");
        text += block.text();
    }
    return fromStandIns(std::move(text));
}

void MemoAdapter::setText(const QString &text)
{
    m_edit.setPlainText(fromCrLf(text));
    m_edit.document()->setModified(false);
    m_softBlocks.clear();
    m_softBlocksStale = false;
}

int MemoAdapter::length() const
{
    // The document counts one paragraph separator per block, the last one included;
    // the CR LF text has two characters per line break and none per soft break.
    const QTextDocument *document = m_edit.document();
    return document->characterCount() - 1 + document->blockCount() - 1 -
           2 * static_cast<int>(softBlocks().size());
}

void MemoAdapter::appendText(const QString &tail)
{
    QTextDocument *document = m_edit.document();
    const bool modified = document->isModified();
    m_appending = true;
    // A cursor of our own: the user's caret and selection stay where they are.
    QTextCursor end(document);
    end.movePosition(QTextCursor::End);
    end.insertText(fromCrLf(tail));
    breakLastParagraph();
    m_appending = false;
    document->setModified(modified);
}

void MemoAdapter::writeAsEdit(const QString &text, bool append)
{
    // What a key or a click would do first: soft breaks are no part of the text.
    joinSoftBreaks();
    QTextCursor cursor(m_edit.document());
    cursor.beginEditBlock();
    if (append) {
        cursor.movePosition(QTextCursor::End);
        // The last character, the document's closing separator aside.
        const int last = m_edit.document()->characterCount() - 2;
        if (last >= 0 && m_edit.document()->characterAt(last) != QChar::ParagraphSeparator)
            cursor.insertText(QStringLiteral("\n"));
    } else {
        cursor.select(QTextCursor::Document);
    }
    const int start = cursor.selectionStart();
    cursor.insertText(fromCrLf(text));
    cursor.endEditBlock();
    cursor.setPosition(start);
    m_edit.setTextCursor(cursor);
    m_edit.ensureCursorVisible();
}

// Ends the last paragraph in a soft break at the start of its last line, once it is
// long: later appends then lay out a short paragraph only. The lines before keep
// their places, since a line's breaks do not depend on the text after it.
void MemoAdapter::breakLastParagraph()
{
    const QTextBlock last = m_edit.document()->lastBlock();
    if (last.length() - 1 <= kSoftBreakLength || m_edit.lineWrapMode() == QPlainTextEdit::NoWrap)
        return;
    const QTextLayout *layout = last.layout();
    if (!layout || layout->lineCount() < 2)
        return;
    const int lineStart = layout->lineAt(layout->lineCount() - 1).textStart();
    if (lineStart <= 0)
        return;
    softBlocks(); // brought up to date before the new block is counted
    QTextCursor cursor(last);
    cursor.setPosition(last.position() + lineStart);
    cursor.insertBlock();
    QTextBlock continuation = cursor.block();
    continuation.setUserState(kSoftBreak);
    m_softBlocks.push_back(continuation.blockNumber());
}

int MemoAdapter::softBreakCount() const
{
    return static_cast<int>(softBlocks().size());
}

// Not undoable: undoing a join would bring the break back as a line break. Turning
// undo off and on again clears the editor's undo history, which happens only when a
// long run has left soft breaks.
void MemoAdapter::joinSoftBreaks()
{
    if (softBlocks().empty())
        return;
    QTextDocument *document = m_edit.document();
    const bool modified = document->isModified();
    const bool undo = document->isUndoRedoEnabled();
    document->setUndoRedoEnabled(false);
    m_appending = true;
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    // From the back, so that the blocks still to join keep their numbers.
    std::for_each(m_softBlocks.rbegin(), m_softBlocks.rend(), [&](int number) {
        cursor.setPosition(document->findBlockByNumber(number).position() - 1);
        cursor.deleteChar();
    });
    cursor.endEditBlock();
    m_appending = false;
    m_softBlocks.clear();
    document->setUndoRedoEnabled(undo);
    document->setModified(modified);
}

bool MemoAdapter::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::InputMethod:
    case QEvent::FontChange:
    case QEvent::ContextMenu:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Resize:
    case QEvent::Drop:
        // Before the editor acts: a caret move, an edit or a copy at a soft break, or
        // wrapping at a new width, would show it.
        joinSoftBreaks();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

const std::vector<int> &MemoAdapter::softBlocks() const
{
    if (m_softBlocksStale) {
        m_softBlocksStale = false;
        m_softBlocks.clear();
        for (QTextBlock block = m_edit.document()->begin(); block.isValid(); block = block.next()) {
            if (isSoftBreak(block))
                m_softBlocks.push_back(block.blockNumber());
        }
    }
    return m_softBlocks;
}

// Soft breaks before the start of block blockNumber.
int MemoAdapter::softBreaksBefore(int blockNumber) const
{
    const std::vector<int> &soft = softBlocks();
    return static_cast<int>(std::upper_bound(soft.begin(), soft.end(), blockNumber) - soft.begin());
}

// Where block starts in the CR LF text: each line break before it adds a CR to its
// document position, each soft break takes one character away.
int MemoAdapter::textStart(const QTextBlock &block) const
{
    const int number = block.blockNumber();
    return block.position() + number - 2 * softBreaksBefore(number);
}

MemoAdapter::BlockSpot MemoAdapter::spotOf(const QTextBlock &block) const
{
    const int number = block.blockNumber();
    const int position = block.position();
    return {block, position, number, position + number - 2 * softBreaksBefore(number)};
}

// The block after spot's, reckoned from spot without looking the block up: a line
// break adds its CR, a soft break takes the separator away.
MemoAdapter::BlockSpot MemoAdapter::nextSpot(const BlockSpot &spot) const
{
    const QTextBlock next = spot.block.next();
    if (!next.isValid())
        return {};
    const int length = spot.block.length();
    return {next, spot.position + length, spot.number + 1,
            spot.textStart + length + 1 - (isSoftBreak(next) ? 2 : 0)};
}

int MemoAdapter::fromDocument(int docPos) const
{
    // The block found last usually holds it: a Text run selects one character after
    // the other.
    if (m_hint.block.isValid() && docPos >= m_hint.position &&
        docPos < m_hint.position + m_hint.block.length())
        return m_hint.textStart + (docPos - m_hint.position);
    const QTextDocument *document = m_edit.document();
    QTextBlock block = document->findBlock(docPos);
    if (!block.isValid())
        block = document->lastBlock();
    return textStart(block) + (docPos - block.position());
}

// The last block whose start in the CR LF text is at or before textPos (>= 0).
MemoAdapter::BlockSpot MemoAdapter::blockAtText(int textPos) const
{
    // A Text run asks for one position after the other: the block found last, or
    // one of the next two, usually holds it, and is reached without a look-up.
    if (m_hint.block.isValid() && m_hint.textStart <= textPos) {
        BlockSpot spot = m_hint;
        for (int step = 0; step < 3; ++step) {
            const BlockSpot next = nextSpot(spot);
            if (!next.block.isValid() || next.textStart > textPos) {
                m_hint = spot;
                return spot;
            }
            spot = next;
        }
    }
    const QTextDocument *document = m_edit.document();
    int low = 0;
    int high = document->blockCount() - 1;
    while (low < high) {
        const int mid = (low + high + 1) / 2;
        if (textStart(document->findBlockByNumber(mid)) <= textPos)
            low = mid;
        else
            high = mid - 1;
    }
    m_hint = spotOf(document->findBlockByNumber(low));
    return m_hint;
}

int MemoAdapter::toDocument(int textPos) const
{
    if (textPos <= 0)
        return 0;
    const BlockSpot spot = blockAtText(textPos);
    const int offset = textPos - spot.textStart;
    return spot.position + std::min(offset, spot.block.length() - 1);
}

QChar MemoAdapter::characterAt(int textPos) const
{
    const BlockSpot spot = blockAtText(std::max(textPos, 0));
    const int offset = textPos - spot.textStart;
    const int length = spot.block.length();
    // Past the block's own characters come the CR and the LF of its line break.
    if (offset < length - 1) {
        const int at = spot.position + offset;
        const QChar ch = m_edit.document()->characterAt(at);
        // A stand-in for a paragraph separator reads as the separator; the character
        // before it tells whether it is one (see separatorstandins.h).
        if (!ch.isLowSurrogate())
            return ch;
        const QString pair =
            QString(at > 0 ? m_edit.document()->characterAt(at - 1) : QChar()) + ch;
        return fromStandIns(pair).back();
    }
    return offset == length - 1 ? QChar(u'\r') : QChar(u'\n');
}

int MemoAdapter::selStart() const
{
    return fromDocument(m_edit.textCursor().selectionStart());
}

int MemoAdapter::selLength() const
{
    const QTextCursor cursor = m_edit.textCursor();
    return fromDocument(cursor.selectionEnd()) - fromDocument(cursor.selectionStart());
}

void MemoAdapter::setSelStart(int pos)
{
    QTextCursor cursor = m_edit.textCursor();
    cursor.setPosition(toDocument(pos));
    m_edit.setTextCursor(cursor);
}

void MemoAdapter::setSelLength(int length)
{
    QTextCursor cursor = m_edit.textCursor();
    const int docStart = cursor.selectionStart();
    const int start = fromDocument(docStart);
    cursor.setPosition(docStart);
    cursor.setPosition(toDocument(start + std::max(length, 0)), QTextCursor::KeepAnchor);
    m_edit.setTextCursor(cursor);
    m_edit.ensureCursorVisible();
}

bool MemoAdapter::isModified() const
{
    return m_edit.document()->isModified();
}

void MemoAdapter::setModified(bool modified)
{
    m_edit.document()->setModified(modified);
}

} // namespace keyloft::app
