#include "app/memoadapter.h"

#include <QPlainTextEdit>
#include <QTest>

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

private:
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
    QCOMPARE(m_memo->Text(), text);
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
    QCOMPARE(m_memo->SelStart(), back);
    QCOMPARE(m_memo->SelLength(), 0);
}

void MemoAdapterTest::selectionOverLineBreaks()
{
    m_memo->setText(QStringLiteral("CQ CQ\r\nDE KEYLOFT\r\nK"));
    // The text sender selects one character at a time, CR and LF included.
    const QString text = m_memo->Text();
    m_memo->setSelStart(text.indexOf(u'K'));
    m_memo->setSelLength(1);
    QCOMPARE(m_edit->textCursor().selectedText(), QStringLiteral("K"));
    QCOMPARE(m_memo->SelStart(), text.indexOf(u'K'));
    QCOMPARE(m_memo->SelLength(), 1);

    // Over a whole line break: two characters of the text, one of the editor.
    m_memo->setSelStart(3);
    m_memo->setSelLength(6);
    QCOMPARE(m_edit->textCursor().selectedText(), QStringLiteral("CQ") + QChar(0x2029) + "DE");
    QCOMPARE(m_memo->SelStart(), 3);
    QCOMPARE(m_memo->SelLength(), 6);

    // A selection made by the user reads back in the text's counting.
    QTextCursor cursor = m_edit->textCursor();
    cursor.setPosition(m_edit->document()->characterCount() - 1);
    cursor.setPosition(4, QTextCursor::KeepAnchor);
    m_edit->setTextCursor(cursor);
    QCOMPARE(m_memo->SelStart(), 4);
    QCOMPARE(m_memo->SelLength(), text.size() - 4);
}

void MemoAdapterTest::caretClampedIntoText()
{
    m_memo->setText(QStringLiteral("AB\r\nC"));
    m_memo->setSelStart(1000);
    QCOMPARE(m_memo->SelStart(), 5);
    m_memo->setSelStart(1);
    m_memo->setSelLength(1000);
    QCOMPARE(m_memo->SelLength(), 4);
}

void MemoAdapterTest::appendKeepsModifiedAndCaret()
{
    m_memo->setText(QStringLiteral("AB"));
    m_memo->setSelStart(1);
    m_memo->appendText(QStringLiteral("CDEFG \r\nX"));
    QCOMPARE(m_memo->Text(), QStringLiteral("ABCDEFG \r\nX"));
    QVERIFY(!m_memo->Modified());
    QCOMPARE(m_memo->SelStart(), 1);

    m_memo->setModified(true);
    m_memo->appendText(QStringLiteral(" "));
    QVERIFY(m_memo->Modified());
    QCOMPARE(m_memo->Text(), QStringLiteral("ABCDEFG \r\nX "));
}

void MemoAdapterTest::setTextClearsModified()
{
    m_edit->insertPlainText(QStringLiteral("typed"));
    QVERIFY(m_memo->Modified());
    m_memo->setText(QStringLiteral("loaded"));
    QVERIFY(!m_memo->Modified());
    QCOMPARE(m_memo->SelStart(), 0);
}

QTEST_MAIN(MemoAdapterTest)
#include "memoadapter_test.moc"
