// The notice of lost sound, on a real audio engine: it tells when the sound server
// cannot be reached, takes nothing from the window, and tells again when a server is
// there after all, whether or not the user closed it in between. Runs under
// with-pulse.sh (or the server the suite was given); the engine is first pointed at a
// socket with no server behind it.
#include "app/sound/nosoundnotice.h"
#include "app/sound/soundnews.h"
#include "audio/audioengine.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace keyloft;

class NoSoundNoticeTest : public QObject
{
    Q_OBJECT

private slots:
    void serverAppearsLater_noticeSaysSoundIsBack_data();
    void serverAppearsLater_noticeSaysSoundIsBack();
};

void NoSoundNoticeTest::serverAppearsLater_noticeSaysSoundIsBack_data()
{
    QTest::addColumn<bool>("closedMeanwhile");
    QTest::newRow("notice left open") << false;
    QTest::newRow("notice closed meanwhile") << true;
}

void NoSoundNoticeTest::serverAppearsLater_noticeSaysSoundIsBack()
{
    QFETCH(bool, closedMeanwhile);
    const QByteArray server = qgetenv("PULSE_SERVER");
    QVERIFY2(!server.isEmpty(), "run under with-pulse.sh");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    qputenv("PULSE_SERVER", ("unix:" + dir.filePath(QStringLiteral("missing"))).toLocal8Bit());
    const auto restoreServer = qScopeGuard([&server] { qputenv("PULSE_SERVER", server); });

    QWidget window;
    auto *copy = new QLineEdit(&window);
    window.show();
    copy->setFocus();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("^no sound: there is no audio output")));
    audio::AudioEngine::Options options;
    options.retryMs = 100;
    audio::AudioEngine engine(options);
    QSignalSpy restored(&engine, &audio::AudioEngine::soundRestored);
    engine.startInBackground();
    app::NoSoundNotice notice(&window);
    app::followSoundNews(engine, notice);

    QTRY_VERIFY(notice.message() && notice.message()->isVisible());
    QMessageBox *message = notice.message();
    QCOMPARE(message->windowTitle(), QStringLiteral("No sound"));
    QVERIFY2(message->text().contains(QStringLiteral("no audio output")),
             qPrintable(message->text()));
    // Beside the window, not over it: the user goes on typing there.
    QVERIFY(!message->isModal());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("CQ"));
    QCOMPARE(copy->text(), QStringLiteral("CQ"));

    if (closedMeanwhile) {
        QTest::mouseClick(message->button(QMessageBox::Ok), Qt::LeftButton);
        QTRY_VERIFY(!notice.message());
    }
    // The server is there now: the engine finds it at its next attempt.
    QTest::ignoreMessage(QtInfoMsg, "sound is back");
    qputenv("PULSE_SERVER", server);
    QTRY_COMPARE_WITH_TIMEOUT(restored.count(), 1, 10000);
    QVERIFY(engine.isSounding());
    // Told on the notice's own thread, a moment after the engine said so.
    QTRY_VERIFY(notice.message() && notice.message()->isVisible() &&
                notice.message()->windowTitle() == QStringLiteral("Sound is back"));
    QCOMPARE(notice.message()->text(), QStringLiteral("Keyloft plays sound again."));
    QCOMPARE(copy->text(), QStringLiteral("CQ"));
}

QTEST_MAIN(NoSoundNoticeTest)
#include "nosoundnotice_test.moc"
