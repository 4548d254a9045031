#include "app/textarea/memoadapter.h"

#include <QAbstractTextDocumentLayout>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

using keyloft::app::MemoAdapter;

class MemoAdapterTest : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void textKeepsCrLf_data();
    void textKeepsCrLf();
    void positionsCountCrAndLf_data();
    void positionsCountCrAndLf();
    void selectionOverLineBreaks();
    void caretClampedIntoText();
    void appendKeepsModifiedAndCaret();
    void setTextClearsModified();
    void hostileText_keptAsGiven_data();
    void hostileText_keptAsGiven();
    void everyCharacter_keptAsGiven();
    void longAppendsKeepTextAndLines_data();
    void longAppendsKeepTextAndLines();
    void interactionJoinsSoftBreaks_data();
    void interactionJoinsSoftBreaks();
    void keysAtSoftBreakEditTheText_data();
    void keysAtSoftBreakEditTheText();
    void characterAt_agreesWithText_data();
    void characterAt_agreesWithText();

private:
    // Shows the editor at a width that wraps and appends text in pieces, as a run does.
    void appendAsRun(const QString &text, int piece);

    std::unique_ptr<QPlainTextEdit> m_edit;
    std::unique_ptr<MemoAdapter> m_memo;
};

void MemoAdapterTest::init()
{
    m_edit = std::make_unique<QPlainTextEdit>();
    m_memo = std::make_unique<MemoAdapter>(*m_edit);
}

void MemoAdapterTest::textKeepsCrLf_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("lines");

    QTest::newRow("one line") << "PARIS"
                              << "PARIS" << 1;
    QTest::newRow("CR LF") << "CQ\r\nDE\r\n"
                           << "CQ\r\nDE\r\n"
                           << 3;
    QTest::newRow("lone LF") << "CQ\nDE"
                             << "CQ\r\nDE" << 2;
    QTest::newRow("lone CR") << "CQ\rDE"
                             << "CQ\r\nDE" << 2;
    QTest::newRow("empty lines") << "\r\n\r\n"
                                 << "\r\n\r\n"
                                 << 3;
    QTest::newRow("empty") << ""
                           << "" << 1;
}

void MemoAdapterTest::textKeepsCrLf()
{
    QFETCH(QString, given);
    QFETCH(QString, text);
    QFETCH(int, lines);
    m_memo->setText(given);
    QCOMPARE(m_memo->text(), text);
    QCOMPARE(m_edit->blockCount(), lines);
}

void MemoAdapterTest::positionsCountCrAndLf_data()
{
    QTest::addColumn<int>("textPos");
    QTest::addColumn<int>("docPos");
    QTest::addColumn<int>("back");

    // "AB\r\n\r\nCD": A0 B1 CR2 LF3 CR4 LF5 C6 D7, end 8.
    QTest::newRow("start") << 0 << 0 << 0;
    QTest::newRow("before the first CR") << 2 << 2 << 2;
    QTest::newRow("between CR and LF") << 3 << 2 << 2;
    QTest::newRow("empty line") << 4 << 3 << 4;
    QTest::newRow("first character after two breaks") << 6 << 4 << 6;
    QTest::newRow("last character") << 7 << 5 << 7;
    QTest::newRow("end") << 8 << 6 << 8;
    QTest::newRow("beyond the end") << 50 << 6 << 8;
    QTest::newRow("negative") << -3 << 0 << 0;
}

void MemoAdapterTest::positionsCountCrAndLf()
{
    QFETCH(int, textPos);
    QFETCH(int, docPos);
    QFETCH(int, back);
    m_memo->setText(QStringLiteral("AB\r\n\r\nCD"));
    QCOMPARE(m_memo->toDocument(textPos), docPos);
    QCOMPARE(m_memo->fromDocument(docPos), back);

    m_memo->setSelStart(textPos);
    QCOMPARE(m_memo->selStart(), back);
    QCOMPARE(m_memo->selLength(), 0);
}

void MemoAdapterTest::selectionOverLineBreaks()
{
    m_memo->setText(QStringLiteral("CQ CQ\r\nDE KEYLOFT\r\nK"));
    // The text sender selects one character at a time, CR and LF included.
    const QString text = m_memo->text();
    m_memo->setSelStart(int(text.indexOf(u'K')));
    m_memo->setSelLength(1);
    QCOMPARE(m_edit->textCursor().selectedText(), QStringLiteral("K"));
    QCOMPARE(m_memo->selStart(), text.indexOf(u'K'));
    QCOMPARE(m_memo->selLength(), 1);

    // Over a whole line break: two characters of the text, one of the editor.
    m_memo->setSelStart(3);
    m_memo->setSelLength(6);
    QCOMPARE(m_edit->textCursor().selectedText(), QStringLiteral("CQ") + QChar(0x2029) + "DE");
    QCOMPARE(m_memo->selStart(), 3);
    QCOMPARE(m_memo->selLength(), 6);

    // A selection made by the user reads back in the text's counting.
    QTextCursor cursor = m_edit->textCursor();
    cursor.setPosition(m_edit->document()->characterCount() - 1);
    cursor.setPosition(4, QTextCursor::KeepAnchor);
    m_edit->setTextCursor(cursor);
    QCOMPARE(m_memo->selStart(), 4);
    QCOMPARE(m_memo->selLength(), text.size() - 4);
}

void MemoAdapterTest::caretClampedIntoText()
{
    m_memo->setText(QStringLiteral("AB\r\nC"));
    m_memo->setSelStart(1000);
    QCOMPARE(m_memo->selStart(), 5);
    m_memo->setSelStart(1);
    m_memo->setSelLength(1000);
    QCOMPARE(m_memo->selLength(), 4);
}

void MemoAdapterTest::appendKeepsModifiedAndCaret()
{
    m_memo->setText(QStringLiteral("AB"));
    m_memo->setSelStart(1);
    m_memo->appendText(QStringLiteral("CDEFG \r\nX"));
    QCOMPARE(m_memo->text(), QStringLiteral("ABCDEFG \r\nX"));
    QVERIFY(!m_memo->isModified());
    QCOMPARE(m_memo->selStart(), 1);

    m_memo->setModified(true);
    m_memo->appendText(QStringLiteral(" "));
    QVERIFY(m_memo->isModified());
    QCOMPARE(m_memo->text(), QStringLiteral("ABCDEFG \r\nX "));

    // A caret at the end stays at the end (the runs' stand-in host does the same).
    m_memo->setSelStart(m_memo->length());
    m_memo->appendText(QStringLiteral("Y"));
    QCOMPARE(m_memo->selStart(), m_memo->length());
}

void MemoAdapterTest::setTextClearsModified()
{
    m_edit->insertPlainText(QStringLiteral("typed"));
    QVERIFY(m_memo->isModified());
    m_memo->setText(QStringLiteral("loaded"));
    QVERIFY(!m_memo->isModified());
    QCOMPARE(m_memo->selStart(), 0);
}

// Texts a file can bring: every character comes back as it went in, in the same place,
// whether set or appended; CR LF alone breaks a line.
void MemoAdapterTest::hostileText_keptAsGiven_data()
{
    QTest::addColumn<QString>("text");
    QString controls;
    for (char16_t c = 1; c < 32; ++c) {
        if (c != u'\r' && c != u'\n')
            controls += QChar(c);
    }
    QTest::newRow("paragraph separator") << QStringLiteral("CQ\u2029DE");
    QTest::newRow("frame marks") << QStringLiteral("\uFDD0CQ\uFDD1");
    QTest::newRow("separators beside CR LF")
        << QStringLiteral("\u2029\r\n\uFDD0\r\n\r\n\uFDD1\r\n");
    QTest::newRow("separators only") << QStringLiteral("\u2029\uFDD0\uFDD1\u2029");
    QTest::newRow("many separators") << QString(2000, QChar::ParagraphSeparator);
    QTest::newRow("line separator") << QStringLiteral("CQ\u2028DE\u2028");
    QTest::newRow("other breaks: NEL, VT, FF") << QStringLiteral("a\u0085b\vc\fd");
    QTest::newRow("C0 controls") << controls;
    QTest::newRow("byte-order mark, no-break space, object mark")
        << QStringLiteral("\uFEFFa\u00A0b\uFFFCc");
    QTest::newRow("noncharacters") << QStringLiteral("\uFDCF\uFDD2\uFDEF\uFFFE\uFFFF");
    QTest::newRow("beyond the BMP beside separators")
        << QStringLiteral("\U0001F3B5\u2029\U0001F3B5\uFDD0\U0010FFFD");
    // Their low halves have the values of the separators' stand-ins in the editor.
    QTest::newRow("beyond the BMP, halves like stand-ins")
        << QStringLiteral("\U0001F429\U0001FDD0\u2029\U0010FDD1\uFDD1\U0001FDD0");
    QTest::newRow("separators in a long wrapped line")
        << QStringLiteral("CQ\u2029DE K1ABC\uFDD1 ").repeated(300);
}

void MemoAdapterTest::hostileText_keptAsGiven()
{
    QFETCH(QString, text);
    const int breaks = int(text.count(QStringLiteral("\r\n")));
    m_memo->setText(text);
    QCOMPARE(m_memo->text(), text);
    QCOMPARE(m_memo->length(), int(text.size()));
    QCOMPARE(m_edit->blockCount(), breaks + 1);
    // Each character where it stands: the text sender selects one at a time (half a
    // line break cannot be selected).
    for (int pos = 0; pos < std::min(int(text.size()), 300); ++pos) {
        if (text.at(pos) == u'\r' || text.at(pos) == u'\n')
            continue;
        m_memo->setSelStart(pos);
        m_memo->setSelLength(1);
        QCOMPARE(m_memo->selStart(), pos);
        QCOMPARE(m_memo->selLength(), 1);
    }

    // Appended in pieces, as a run writes, soft breaks included.
    m_memo->setText(QString());
    appendAsRun(text, 7);
    QCOMPARE(m_memo->text(), text);
    QCOMPARE(m_memo->length(), int(text.size()));
    m_memo->joinSoftBreaks();
    QCOMPARE(m_memo->text(), text);
    QCOMPARE(m_edit->blockCount(), breaks + 1);
}

// Every character a file can bring (all but NUL, CR and LF, which come only as CR LF,
// and the surrogates, which valid UTF-8 never encodes), with a line break now and then.
void MemoAdapterTest::everyCharacter_keptAsGiven()
{
    QString text;
    for (char32_t c = 1; c <= 0x10FFFF; ++c) {
        if (c != u'\r' && c != u'\n' && (c < 0xD800 || c > 0xDFFF))
            text += QString::fromUcs4(&c, 1);
        if (c % 256 == 0)
            text += QStringLiteral("\r\n");
    }
    m_memo->setText(text);
    QCOMPARE(m_memo->text(), text);
    QCOMPARE(m_memo->length(), int(text.size()));
    QCOMPARE(m_edit->blockCount(), 0x10FFFF / 256 + 1);
}

void MemoAdapterTest::appendAsRun(const QString &text, int piece)
{
    m_edit->resize(320, 200);
    m_edit->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_edit.get()));
    for (qsizetype i = 0; i < text.size();) {
        // A line break is written whole.
        qsizetype n = piece;
        if (text.mid(i + n - 1, 2) == QLatin1String("\r\n"))
            ++n;
        m_memo->appendText(text.mid(i, n));
        i += n;
    }
}

// Every line of an editor as shown, wrapped lines one each; every block laid out.
static QStringList shownLines(const QPlainTextEdit &edit)
{
    QStringList lines;
    QAbstractTextDocumentLayout *layout = edit.document()->documentLayout();
    for (QTextBlock block = edit.document()->begin(); block.isValid(); block = block.next()) {
        layout->blockBoundingRect(block);
        const QTextLayout *lineLayout = block.layout();
        for (int i = 0; i < lineLayout->lineCount(); ++i)
            lines.append(block.text().mid(lineLayout->lineAt(i).textStart(),
                                          lineLayout->lineAt(i).textLength()));
    }
    return lines;
}

// Groups of five as the random runs write them; with a line break now and then.
static QString groups(int count, int lineBreakEvery)
{
    QString text;
    for (int i = 0; i < count; ++i) {
        for (int j = 0; j < 5; ++j)
            text += QChar(u'a' + (i * 7 + j * 3) % 26);
        text += (lineBreakEvery && i % lineBreakEvery == lineBreakEvery - 1)
                    ? QStringLiteral("\r\n")
                    : QStringLiteral(" ");
    }
    return text;
}

void MemoAdapterTest::longAppendsKeepTextAndLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("piece");
    QTest::newRow("one endless line, a character at a time") << groups(800, 0) << 1;
    QTest::newRow("one endless line, a group at a time") << groups(800, 0) << 6;
    QTest::newRow("long lines between line breaks") << groups(800, 300) << 1;
    QTest::newRow("no-break spaces kept") << QString(3000, QChar::Nbsp) << 1;
}

// The soft breaks that keep appending cheap are never seen: not in the text, not in
// its length or positions, not in the lines on the screen.
void MemoAdapterTest::longAppendsKeepTextAndLines()
{
    QFETCH(QString, text);
    QFETCH(int, piece);
    appendAsRun(text, piece);
    QVERIFY(m_memo->softBreakCount() > 0);

    QCOMPARE(m_memo->text(), text);
    QCOMPARE(m_memo->length(), int(text.size()));
    for (int pos :
         {0, 1, 499, 500, 501, 1500, 2999, 3000, int(text.size()) - 1, int(text.size())}) {
        m_memo->setSelStart(pos);
        QCOMPARE(m_memo->selStart(), pos);
        m_memo->setSelLength(2);
        QCOMPARE(m_memo->selLength(), std::min(2, int(text.size()) - pos));
        QCOMPARE(
            m_edit->textCursor().selectedText(),
            text.mid(pos, 2).replace(QStringLiteral("\r\n"), QString(QChar::ParagraphSeparator)));
    }

    QPlainTextEdit reference;
    reference.setFont(m_edit->font());
    reference.resize(m_edit->size());
    reference.setPlainText(MemoAdapter::fromCrLf(text));
    reference.show();
    QVERIFY(QTest::qWaitForWindowExposed(&reference));
    QCOMPARE(shownLines(*m_edit), shownLines(reference));
}

void MemoAdapterTest::interactionJoinsSoftBreaks_data()
{
    QTest::addColumn<QString>("interaction");
    QTest::newRow("key") << "key";
    QTest::newRow("click") << "click";
    QTest::newRow("resize") << "resize";
    QTest::newRow("font") << "font";
}

void MemoAdapterTest::interactionJoinsSoftBreaks()
{
    QFETCH(QString, interaction);
    const QString text = groups(400, 0);
    m_memo->setModified(false);
    appendAsRun(text, 1);
    QVERIFY(m_memo->softBreakCount() > 0);

    if (interaction == QLatin1String("key"))
        QTest::keyClick(m_edit.get(), Qt::Key_End, Qt::ControlModifier);
    else if (interaction == QLatin1String("click"))
        QTest::mouseClick(m_edit->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    else if (interaction == QLatin1String("resize"))
        m_edit->resize(250, 200);
    else
        m_edit->setFont(QFont(QStringLiteral("DejaVu Sans Mono"), 14));

    QCOMPARE(m_memo->softBreakCount(), 0);
    QCOMPARE(m_edit->document()->blockCount(), 1);
    QCOMPARE(m_memo->text(), text);
    QVERIFY(!m_memo->isModified());
}

void MemoAdapterTest::keysAtSoftBreakEditTheText_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("inserted");
    QTest::addColumn<int>("removedBefore");
    QTest::addColumn<int>("removedAfter");
    QTest::newRow("Backspace removes the character before")
        << int(Qt::Key_Backspace) << "" << 1 << 0;
    QTest::newRow("Delete removes the character after") << int(Qt::Key_Delete) << "" << 0 << 1;
    QTest::newRow("Enter breaks the line there") << int(Qt::Key_Return) << "\r\n" << 0 << 0;
    QTest::newRow("a letter goes in there") << int(Qt::Key_X) << "x" << 0 << 0;
}

// With the caret where a soft break lies, keys act on the text as if it were not there.
void MemoAdapterTest::keysAtSoftBreakEditTheText()
{
    QFETCH(int, key);
    QFETCH(QString, inserted);
    QFETCH(int, removedBefore);
    QFETCH(int, removedAfter);
    const QString text = groups(400, 0);
    appendAsRun(text, 1);
    QVERIFY(m_memo->softBreakCount() > 0);
    // The start of the first continued block, in the text.
    QTextBlock continued = m_edit->document()->begin().next();
    const int at = m_memo->fromDocument(continued.position());
    QVERIFY(at > 0 && at < text.size());
    m_memo->setSelStart(at);

    QTest::keyClick(m_edit.get(), Qt::Key(key));

    QString expected = text;
    expected.remove(at - removedBefore, removedBefore + removedAfter);
    expected.insert(at - removedBefore, inserted);
    QCOMPARE(m_memo->text(), expected);
}

void MemoAdapterTest::characterAt_agreesWithText_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<int>("appendPiece"); // 0: set at once; n: appended n at a time
    QTest::newRow("line breaks") << "CQ\r\nDE\r\n\r\nK" << 0;
    QTest::newRow("paragraph separators") << QStringLiteral("A\u2029B\uFDD0C\uFDD1\r\nD") << 0;
    QTest::newRow("beyond the BMP") << QStringLiteral("x\U0001FDD0y") << 0;
    QTest::newRow("soft breaks of a long run")
        << QString(2000, u'k') + QStringLiteral("\r\nEND") << 7;
}

// A Text run reads the text one character at a time by its position.
void MemoAdapterTest::characterAt_agreesWithText()
{
    QFETCH(QString, given);
    QFETCH(int, appendPiece);
    if (appendPiece > 0) {
        appendAsRun(given, appendPiece);
        QVERIFY(m_memo->softBreakCount() > 0);
    } else {
        m_memo->setText(given);
    }
    const QString text = m_memo->text();
    QCOMPARE(m_memo->length(), text.size());
    QString read;
    for (int pos = 0; pos < m_memo->length(); ++pos)
        read += m_memo->characterAt(pos);
    QCOMPARE(read, text);
    // Out of order too: no position depends on the one read before.
    for (int pos = m_memo->length() - 1; pos >= 0; pos -= 3)
        QCOMPARE(m_memo->characterAt(pos), text.at(pos));
}

QTEST_MAIN(MemoAdapterTest)
#include "memoadapter_test.moc"
