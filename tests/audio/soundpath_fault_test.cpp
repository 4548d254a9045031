// The sound path when the sound server is missing, dies or freezes: the text is
// sent to its end on the monotonic clock, silently, with one line on standard error,
// and nothing hangs or crashes. Each case runs soundpath_probe in a process of its
// own; cases with a server give it a private one (they kill or stop it) through
// scripts/with-pulse.sh, or scripts/with-pipewire.sh when the suite runs under that.
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

class SoundPathFaultTest : public QObject
{
    Q_OBJECT

private slots:
    void serverTrouble_textGoesOnSilently_data();
    void serverTrouble_textGoesOnSilently();
};

void SoundPathFaultTest::serverTrouble_textGoesOnSilently_data()
{
    QTest::addColumn<bool>("withServer");
    QTest::addColumn<QString>("trouble"); // the probe's option, or nothing
    QTest::addColumn<bool>("soundingAtStart");
    // What the first line on standard error says; none when the sound is never lost.
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("soundBack"); // at the end, and said so on standard error

    QTest::newRow("no server at all")
        << false << QString() << false << QStringLiteral("no audio output") << false;
    QTest::newRow("server killed while playing")
        << true << QStringLiteral("--kill-server-after") << true
        << QStringLiteral("closed the audio stream") << false;
    // No error comes from a frozen server: only the stream's lack of progress shows it.
    QTest::newRow("server frozen while playing")
        << true << QStringLiteral("--freeze-server-after") << true
        << QStringLiteral("stopped taking sound") << false;
    // A desktop's server restarted, or stopped and continued, or its output suspended
    // and resumed: the sound comes back.
    QTest::newRow("server killed and started again")
        << true << QStringLiteral("--restart-server-after") << true
        << QStringLiteral("closed the audio stream") << true;
    QTest::newRow("server stopped and continued")
        << true << QStringLiteral("--pause-server-after") << true
        << QStringLiteral("stopped taking sound") << true;
    // Well within two seconds, the engine counts a server that has read nothing as
    // stopped: the keying goes on on the clock rather than waiting for it.
    QTest::newRow("server stopped 1.5 s and continued")
        << true << QStringLiteral("--halt-server-after") << true
        << QStringLiteral("stopped taking sound") << true;
    // PipeWire goes on playing a stream whose sink is suspended: nothing is lost.
    if (qEnvironmentVariable("KEYLOFT_SOUND_SERVER") == QLatin1String("pipewire")) {
        QTest::newRow("sink suspended and resumed")
            << true << QStringLiteral("--suspend-sink-after") << true << QString() << true;
    } else {
        QTest::newRow("sink suspended and resumed")
            << true << QStringLiteral("--suspend-sink-after") << true
            << QStringLiteral("stopped taking sound") << true;
    }
}

void SoundPathFaultTest::serverTrouble_textGoesOnSilently()
{
    QFETCH(bool, withServer);
    QFETCH(QString, trouble);
    QFETCH(bool, soundingAtStart);
    QFETCH(QString, reason);
    QFETCH(bool, soundBack);

    const QString probe =
        QCoreApplication::applicationDirPath() + QStringLiteral("/soundpath_probe");
    // About 4 s of text; 11 s where the sound is to come back after 3 s without.
    const QString text = soundBack ? QStringLiteral("PARIS PARIS PARIS PARIS PARIS PARIS")
                                   : QStringLiteral("PARIS PARIS");
    QStringList args{text, QStringLiteral("135"), QStringLiteral("750")};
    if (!trouble.isEmpty())
        args << trouble << QStringLiteral("1200");

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QProcess process;
    if (withServer) {
        args.prepend(probe);
        args.prepend(QStringLiteral("--fresh"));
        // A private PipeWire is three servers and a null sink that dies with them: only
        // PulseAudio is killed and started again.
        const bool pipewire =
            qEnvironmentVariable("KEYLOFT_SOUND_SERVER") == QLatin1String("pipewire") &&
            trouble != QLatin1String("--restart-server-after");
        process.start(pipewire ? QStringLiteral(KEYLOFT_WITH_PIPEWIRE)
                               : QStringLiteral(KEYLOFT_WITH_PULSE),
                      args);
    } else {
        // A socket that does not exist: no server to find, and no other server touched.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PULSE_SERVER"),
                   QStringLiteral("unix:") + dir.filePath(QStringLiteral("missing")));
        process.setProcessEnvironment(env);
        process.start(probe, args);
    }
    // Nothing hangs: the text takes 4 to 11 s; the server's start about 3 s more.
    QVERIFY2(process.waitForFinished(40000), "the probe hung");
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);

    const QString out = QString::fromLocal8Bit(process.readAllStandardOutput());
    const auto figure = [&out](const QString &name) {
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral("^%1 (\\d+)$").arg(name),
                               QRegularExpression::MultilineOption)
                .match(out);
        return match.hasMatch() ? match.captured(1).toLongLong() : -1;
    };
    QCOMPARE(figure(QStringLiteral("sounding-at-start")), soundingAtStart ? 1 : 0);
    QCOMPARE(figure(QStringLiteral("sounding-at-end")), soundBack ? 1 : 0);
    QCOMPARE(figure(QStringLiteral("restored")), soundBack && !reason.isEmpty() ? 1 : 0);

    // The text kept its time: not cut short when the sound went. How late it came out
    // depends on the machine's load, and is measured by bench/soundback_bench.sh.
    const qint64 expectedMs = figure(QStringLiteral("expected-ms"));
    const qint64 elapsedMs = figure(QStringLiteral("elapsed-ms"));
    const qint64 leadMs = figure(QStringLiteral("lead-ms"));
    // Where the sound is never lost, the server's reads keep the time: PipeWire takes
    // the sound held up by a suspended sink faster once it resumes (by 0.2 s, seen).
    const qint64 serverPaceMs = reason.isEmpty() ? 1000 : 0;
    QVERIFY2(expectedMs > 0 && leadMs >= 0 && elapsedMs >= expectedMs - leadMs - serverPaceMs,
             qPrintable(out));

    QStringList lines =
        QString::fromLocal8Bit(process.readAllStandardError()).split(u'\n', Qt::SkipEmptyParts);
    // The wrapper's note of the server it started goes to the log.
    lines.removeIf([](const QString &line) {
        if (!line.startsWith(QStringLiteral("sound server: ")))
            return false;
        qInfo().noquote() << line;
        return true;
    });
    // One line when the sound goes, and one when it comes back.
    if (reason.isEmpty()) {
        QVERIFY2(lines.isEmpty(), qPrintable(lines.join(u'\n')));
        return;
    }
    QVERIFY2(lines.size() == (soundBack ? 2 : 1), qPrintable(lines.join(u'\n')));
    QVERIFY2(lines.first().startsWith(QStringLiteral("keyloft.audio: no sound: ")) &&
                 lines.first().contains(reason),
             qPrintable(lines.first()));
    if (soundBack)
        QCOMPARE(lines.last(), QStringLiteral("keyloft.audio: sound is back"));
}

QTEST_GUILESS_MAIN(SoundPathFaultTest)
#include "soundpath_fault_test.moc"
