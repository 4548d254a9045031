// What the text area paints while a run is ahead of its sound: the characters not
// heard yet are not drawn at all, and the character being heard is highlighted even
// where the editor's own selection lies over it. Read from the painted pixels.
#include "app/textarea/memosoundview.h"
#include "app/widgets/designfonts.h"

#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>

using keyloft::app::MemoSoundView;

namespace {

// One character per cell of the first line: '#' drawn, '.' not drawn.
QString paintedCells(QPlainTextEdit &edit)
{
    const QImage image = edit.viewport()->grab().toImage();
    const double advance = QFontMetricsF(edit.font()).horizontalAdvance(QString(10, u'M')) / 10;
    const QRect first = edit.cursorRect(QTextCursor(edit.document()));
    QString cells;
    for (int i = 0; i < edit.document()->firstBlock().length() - 1; ++i) {
        const int left = static_cast<int>(first.left() + i * advance + advance / 4);
        int darkColumns = 0;
        for (int x = left; x < left + static_cast<int>(advance / 2); ++x) {
            for (int y = first.top() + 1; y < first.bottom(); ++y) {
                if (qGray(image.pixel(x, y)) < 128) {
                    ++darkColumns;
                    break;
                }
            }
        }
        cells += darkColumns >= 2 ? u'#' : u'.';
    }
    return cells;
}

// The highlight colour of the desktop's palette.
QColor highlightColour()
{
    return QPlainTextEdit().palette().color(QPalette::Active, QPalette::Highlight);
}

bool highlighted(QPlainTextEdit &edit, int pos)
{
    const QImage image = edit.viewport()->grab().toImage();
    QTextCursor cursor(edit.document());
    cursor.setPosition(pos);
    const QRect rect = edit.cursorRect(cursor);
    const QColor highlight = highlightColour();
    for (int x = rect.left() + 2; x < rect.left() + 5; ++x) {
        if (image.pixelColor(x, rect.center().y()) == highlight)
            return true;
    }
    return false;
}

void append(QPlainTextEdit &edit, const QString &text)
{
    QTextCursor end(edit.document());
    end.movePosition(QTextCursor::End);
    end.insertText(text);
}

} // namespace

class MemoSoundViewTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { keyloft::app::installDesignFontFallbacks(); }
    void init();
    void cleanup() { m_edit.reset(); }

    void hiddenCharacters_areNotDrawnUntilRevealed();
    void typedAfterAHiddenPiece_showsAtOnce();
    void heardCharacter_highlightedUnderTheEditorsOwnSelection();

private:
    std::unique_ptr<QPlainTextEdit> m_edit;
};

void MemoSoundViewTest::init()
{
    m_edit = std::make_unique<QPlainTextEdit>();
    QFont font(QStringLiteral("Courier New"));
    font.setPointSize(9);
    font.setStyleHint(QFont::TypeWriter);
    m_edit->setFont(font);
    m_edit->resize(400, 100);
    m_edit->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_edit.get()));
    m_edit->setPlainText(QStringLiteral("abcde"));
}

void MemoSoundViewTest::hiddenCharacters_areNotDrawnUntilRevealed()
{
    MemoSoundView view(*m_edit);
    QCOMPARE(paintedCells(*m_edit), QStringLiteral("#####"));
    // Written one after the other, as a run writes them: pieces side by side.
    append(*m_edit, QStringLiteral("f"));
    const auto f = view.hide(5, 6);
    append(*m_edit, QStringLiteral("g"));
    const auto g = view.hide(6, 7);
    QCOMPARE(paintedCells(*m_edit), QStringLiteral("#####.."));
    view.reveal(f);
    QCOMPARE(paintedCells(*m_edit), QStringLiteral("######."));
    view.reveal(g);
    QCOMPARE(paintedCells(*m_edit), QStringLiteral("#######"));
    // None of it touched the text or the modified flag.
    QCOMPARE(m_edit->toPlainText(), QStringLiteral("abcdefg"));
}

void MemoSoundViewTest::typedAfterAHiddenPiece_showsAtOnce()
{
    MemoSoundView view(*m_edit);
    append(*m_edit, QStringLiteral("f"));
    view.hide(5, 6);
    // The user types at the end while f is not heard yet.
    append(*m_edit, QStringLiteral("x"));
    QCOMPARE(paintedCells(*m_edit), QStringLiteral("#####.#"));
}

void MemoSoundViewTest::heardCharacter_highlightedUnderTheEditorsOwnSelection()
{
    MemoSoundView view(*m_edit);
    // The run's model has selected d; c is being heard.
    QTextCursor model(m_edit->document());
    model.setPosition(3);
    model.setPosition(4, QTextCursor::KeepAnchor);
    m_edit->setTextCursor(model);
    view.beginHeard();
    QVERIFY(!highlighted(*m_edit, 3));
    QTextCursor heard(m_edit->document());
    heard.setPosition(2);
    heard.setPosition(3, QTextCursor::KeepAnchor);
    view.showHeard(heard);
    QVERIFY(highlighted(*m_edit, 2));
    QVERIFY(!highlighted(*m_edit, 3));
    // The sound reaches d: the editor's own selection lies over the heard one.
    view.showHeard(model);
    QVERIFY(highlighted(*m_edit, 3));
    QCOMPARE(paintedCells(*m_edit), QStringLiteral("#####"));
    view.endHeard();
    QVERIFY(highlighted(*m_edit, 3)); // the editor's own selection, painted as usual
    QVERIFY(!highlighted(*m_edit, 2));
}

QTEST_MAIN(MemoSoundViewTest)
#include "memosoundview_test.moc"
