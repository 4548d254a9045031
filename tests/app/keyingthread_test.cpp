// The main window's runs keyed on a thread of their own: the text, the record and the
// lamp hold what sounded, however far ahead the runs queued.
#include "app/keyingthread.h"
#include "app/mainwindow.h"
#include "app/textarea/memoadapter.h"
#include "app/widgets/busylamp.h"
#include "gatedclock.h"
#include "keying/morsesender.h"
#include "keying/queuedsender.h"
#include "keying/virtualclock.h"
#include "windowfixture.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>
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

    // A Text run sends the whole text, keyed as ever, and returns once it is keyed:
    // the record, the lamp and the screen then agree with the model.
    void textRun_keyedAsEverAndEndsAfterTheLastCharacter()
    {
        memoAdapter().setText(QStringLiteral("PARIS 73"));
        memoAdapter().setSelStart(0);
        m_gate->runFree();
        QTest::mouseClick(child<QPushButton>(QStringLiteral("btnText")), Qt::LeftButton);
        QCOMPARE(window().session().lastRun().text(), QStringLiteral("PARIS 73"));
        QCOMPARE(m_gate->trace(), keyedDirectly(host(), QStringLiteral("PARIS 73")));
        QVERIFY(!window().session().runs().isRunActive());
        QTRY_COMPARE(child<keyloft::app::BusyLamp>(QStringLiteral("Shape1"))->color(),
                     WindowHost::kLampIdle);
        QCOMPARE(memoAdapter().text(), QStringLiteral("PARIS 73 "));
    }

    // Stop while the run has queued far ahead: the character being keyed ends, and
    // nothing after it sounds, is written or is recorded.
    void stop_takesBackWhatDidNotSound()
    {
        QTimer stopper;
        connect(&stopper, &QTimer::timeout, this, [&] {
            // Once the first character sounds and the run has queued more behind it.
            if (m_gate->trace().isEmpty() || m_keying->sender().queuedCount() < 2)
                return;
            stopper.stop();
            QTest::mouseClick(child<QPushButton>(QStringLiteral("btnStop")), Qt::LeftButton);
            m_gate->runFree();
        });
        stopper.start(1);
        QTest::mouseClick(child<QPushButton>(QStringLiteral("btnLetters")), Qt::LeftButton);

        const QString sent = window().session().lastRun().text();
        QCOMPARE(sent.size(), 1);
        QCOMPARE(m_gate->trace(), keyedDirectly(host(), sent));
        QCOMPARE(memoAdapter().text().toUpper(), sent + QLatin1Char(' '));
        QVERIFY(!window().session().runs().isRunActive());
    }

private:
    std::unique_ptr<GatedClock> m_gate;
    std::unique_ptr<KeyingThread> m_keying;
};

QTEST_MAIN(KeyingThreadTest)
#include "keyingthread_test.moc"
