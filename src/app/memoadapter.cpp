#include "memoadapter.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

namespace keyloft::app {

MemoAdapter::MemoAdapter(QPlainTextEdit &edit) : m_edit(edit) {}

QString MemoAdapter::toCrLf(const QString &plain)
{
    QString text = plain;
    text.replace(u'\n', QStringLiteral("\r\n"));
    return text;
}

QString MemoAdapter::fromCrLf(const QString &text)
{
    QString plain = text;
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    plain.replace(u'\r', u'\n');
    return plain;
}

QString MemoAdapter::Text() const
{
    return toCrLf(m_edit.toPlainText());
}

void MemoAdapter::setText(const QString &text)
{
    m_edit.setPlainText(fromCrLf(text));
    m_edit.document()->setModified(false);
}

int MemoAdapter::length() const
{
    // The document counts one paragraph separator per break and one after the last
    // block; the CR LF text has two characters per break.
    const QTextDocument *document = m_edit.document();
    return document->characterCount() - 1 + document->blockCount() - 1;
}

void MemoAdapter::appendText(const QString &tail)
{
    QTextDocument *document = m_edit.document();
    const bool modified = document->isModified();
    // A cursor of our own: the user's caret and selection stay where they are.
    QTextCursor end(document);
    end.movePosition(QTextCursor::End);
    end.insertText(fromCrLf(tail));
    document->setModified(modified);
}

// Each block before the one holding a document position adds one character (the CR)
// to the position in the CR LF text.
int MemoAdapter::fromDocument(int docPos) const
{
    const QTextBlock block = m_edit.document()->findBlock(docPos);
    return docPos + (block.isValid() ? block.blockNumber() : m_edit.document()->blockCount() - 1);
}

int MemoAdapter::toDocument(int textPos) const
{
    const QTextDocument *document = m_edit.document();
    if (textPos <= 0)
        return 0;
    // The last block whose start in the CR LF text is at or before textPos.
    int low = 0;
    int high = document->blockCount() - 1;
    while (low < high) {
        const int mid = (low + high + 1) / 2;
        const QTextBlock block = document->findBlockByNumber(mid);
        if (block.position() + mid <= textPos)
            low = mid;
        else
            high = mid - 1;
    }
    const QTextBlock block = document->findBlockByNumber(low);
    const int offset = textPos - (block.position() + low);
    return block.position() + std::min(offset, block.length() - 1);
}

int MemoAdapter::SelStart() const
{
    return fromDocument(m_edit.textCursor().selectionStart());
}

int MemoAdapter::SelLength() const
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
    const int start = SelStart();
    QTextCursor cursor = m_edit.textCursor();
    cursor.setPosition(toDocument(start));
    cursor.setPosition(toDocument(start + std::max(length, 0)), QTextCursor::KeepAnchor);
    m_edit.setTextCursor(cursor);
    m_edit.ensureCursorVisible();
}

bool MemoAdapter::Modified() const
{
    return m_edit.document()->isModified();
}

void MemoAdapter::setModified(bool modified)
{
    m_edit.document()->setModified(modified);
}

} // namespace keyloft::app
