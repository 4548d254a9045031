// The main window's runs keyed on a thread of their own: the keying asks each run for
// its next character when its turn comes, whether or not the window thread is free,
// and the text, the record and the lamp hold what sounded.
#include "app/mainwindow/keyingthread.h"
#include "app/mainwindow/mainwindow.h"
#include "app/textarea/memoadapter.h"
#include "app/widgets/busylamp.h"
#include "gatedclock.h"
#include "keying/morsesender.h"
#include "keying/virtualclock.h"
#include "windowfixture.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <memory>

using keyloft::app::KeyingThread;
using keyloft::app::WindowHost;

namespace {

// The tones and silences a sender keying as it is called sounds for `text` at the
// window's controls, written as GatedClock writes them.
QString keyedDirectly(WindowHost &controls, const QString &text)
{
    keyloft::keying::VirtualClock clock;
    keyloft::keying::MorseSender sender(controls, clock, clock);
    sender.setGapsEnabled(true);
    for (const QChar ch : text)
        sender.Send(ch.unicode());
    return GatedClock::traceOf(clock.events());
}

} // namespace

class KeyingThreadTest : public QObject, public WindowFixture
{
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(openWindow());
        m_gate = std::make_unique<GatedClock>();
        m_keying = std::make_unique<KeyingThread>(window(), *m_gate, *m_gate);
    }
    void cleanup()
    {
        m_gate->runFree();
        m_keying.reset();
        closeWindow();
        m_gate.reset();
    }

    // A Text run sends the whole text, keyed as ever; its button returns at once, and
    // once the last character is keyed the record, the lamp and the screen agree with
    // the model.
    void textRun_keyedAsEverAndEndsAfterTheLastCharacter()
    {
        memoAdapter().setText(QStringLiteral("PARIS 73"));
        memoAdapter().setSelStart(0);
        m_gate->runFree();
        QTest::mouseClick(child<QPushButton>(QStringLiteral("btnText")), Qt::LeftButton);
        QTRY_VERIFY(!window().session().runs().isRunActive());
        QCOMPARE(window().session().lastRun().text(), QStringLiteral("PARIS 73"));
        QCOMPARE(m_gate->trace(), keyedDirectly(host(), QStringLiteral("PARIS 73")));
        QTRY_COMPARE(child<keyloft::app::BusyLamp>(QStringLiteral("Shape1"))->color(),
                     WindowHost::kLampIdle);
        QCOMPARE(memoAdapter().text(), QStringLiteral("PARIS 73 "));
    }

    // Stop while the first character sounds: it ends, and nothing after it sounds, is
    // written or is recorded.
    void stop_endsAfterTheCharacterSounding()
    {
        QTest::mouseClick(child<QPushButton>(QStringLiteral("btnLetters")), Qt::LeftButton);
        QVERIFY(m_gate->waitForTrace(1));
        QTest::mouseClick(child<QPushButton>(QStringLiteral("btnStop")), Qt::LeftButton);
        m_gate->runFree();
        QTRY_VERIFY(!window().session().runs().isRunActive());

        const QString sent = window().session().lastRun().text();
        QCOMPARE(sent.size(), 1);
        QCOMPARE(m_gate->trace(), keyedDirectly(host(), sent));
        QCOMPARE(memoAdapter().text().toUpper(), sent + QLatin1Char(' '));
    }

    // An edit made while a character sounds is heard as the text then stands at each
    // later character's turn. Start and count are fixed when the run starts, so an edit
    // before the character sounding shifts the text under the run.
    void edit_heardAsMade_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("removed");
        QTest::addColumn<QString>("inserted");
        QTest::addColumn<QString>("heard");
        // The run sends "PARIS CQ" from P; the edit is made while P sounds.
        QTest::newRow("insert just after the character sounding") << 1 << 0 << "MM"
                                                                  << "PMMARIS ";
        QTest::newRow("insert well ahead") << 6 << 0 << "DE "
                                           << "PARIS DE";
        QTest::newRow("delete ahead") << 2 << 2 << ""
                                      << "PAS CQ";
        QTest::newRow("paste over the rest") << 1 << 7 << "EST\nTEST"
                                             << "PEST\r\nTE";
        QTest::newRow("insert before the character sounding") << 0 << 0 << "E"
                                                              << "PPARIS C";
    }
    void edit_heardAsMade()
    {
        QFETCH(int, from);
        QFETCH(int, removed);
        QFETCH(QString, inserted);
        QFETCH(QString, heard);
        memoAdapter().setText(QStringLiteral("PARIS CQ"));
        memoAdapter().setSelStart(0);
        QTest::mouseClick(child<QPushButton>(QStringLiteral("btnText")), Qt::LeftButton);
        QVERIFY(m_gate->waitForTrace(1)); // inside P's first tone

        // As the user edits: the caret placed, the span selected, the new text typed
        // or pasted.
        auto *edit = child<QPlainTextEdit>(QStringLiteral("Memo"));
        QTextCursor cursor = edit->textCursor();
        cursor.setPosition(from);
        cursor.setPosition(from + removed, QTextCursor::KeepAnchor);
        edit->setTextCursor(cursor);
        edit->insertPlainText(inserted);
        m_gate->runFree();
        QTRY_VERIFY(!window().session().runs().isRunActive());

        // The record writes a line break's CR and LF as one blank.
        QCOMPARE(window().session().lastRun().text(),
                 QString(heard).replace(QStringLiteral("\r\n"), QStringLiteral(" ")));
        QCOMPARE(m_gate->trace(), keyedDirectly(host(), heard));
    }

    // The keying never waits for the window thread: with the window thread held, a
    // random run draws and a Text run reads on, and the window catches up once free.
    void keying_goesOnWhileTheWindowThreadIsHeld_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("Letters") << "btnLetters";
        QTest::newRow("Text") << "btnText";
    }
    void keying_goesOnWhileTheWindowThreadIsHeld()
    {
        QFETCH(QString, button);
        memoAdapter().setText(QStringLiteral("THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG"));
        memoAdapter().setSelStart(0);
        QTest::mouseClick(child<QPushButton>(button), Qt::LeftButton);
        // Held: this thread handles no event while ten seconds of sound are keyed.
        m_gate->runTo(10000);
        QVERIFY(m_gate->waitForTrace(60));
        for (int waited = 0; m_gate->queuedEnd() < 10000 && waited < 5000; ++waited)
            QThread::msleep(1);
        QVERIFY(m_gate->queuedEnd() >= 10000);

        QTest::mouseClick(child<QPushButton>(QStringLiteral("btnStop")), Qt::LeftButton);
        m_gate->runFree();
        QTRY_VERIFY(!window().session().runs().isRunActive());
        const QString sent = window().session().lastRun().text();
        // All ten seconds and more, every character in the record.
        QCOMPARE(m_gate->trace(), keyedDirectly(host(), sent));
        if (button == u"btnLetters")
            QVERIFY(memoAdapter().text().toUpper().simplified().endsWith(sent.simplified()));
    }

private:
    std::unique_ptr<GatedClock> m_gate;
    std::unique_ptr<KeyingThread> m_keying;
};

QTEST_MAIN(KeyingThreadTest)
#include "keyingthread_test.moc"
