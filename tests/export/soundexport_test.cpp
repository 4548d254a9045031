// Export Sound through the library: the file read back with libsndfile and measured
// against the window's Text run, decoded by an independent decoder, and the ways an
// export ends without a file.
#include "export/soundexport.h"
#include "exportreadback.h"
#include "keyingtimeline.h"
#include "testfiles.h"
#include "textrunsound.h"
#include "toneedges.h"
#include "wavfile.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <sndfile.h>
#include <system_error>
#include <unistd.h>

using namespace keyloft;
using namespace keyloft::exporting;
using namespace keyloft::exporting::test;
using Outcome = ExportResult::Outcome;

namespace {

QString createError(const QString &path, int error)
{
    return QStringLiteral("Cannot create file \"%1\". %2")
        .arg(path, QString::fromStdString(std::generic_category().message(error)));
}

ExportOptions options(int speed, int pitch, int spacing, int sampleRate, int from = 0)
{
    ExportOptions options;
    options.speedPosition = speed;
    options.pitchHz = pitch;
    options.spacingFactor = spacing;
    options.sampleRate = sampleRate;
    options.from = from;
    return options;
}

bool isLossless(SoundFormat format)
{
    return format == SoundFormat::Wav || format == SoundFormat::Flac;
}

// Where two sample runs first differ, for a failure message; empty when they match.
QString firstDifference(const std::vector<std::int16_t> &found,
                        const std::vector<std::int16_t> &expected)
{
    if (found.size() != expected.size())
        return QStringLiteral("%1 samples, the Text run's sound has %2")
            .arg(found.size())
            .arg(expected.size());
    const auto [at, _] = std::mismatch(found.begin(), found.end(), expected.begin());
    if (at == found.end())
        return {};
    const auto index = at - found.begin();
    return QStringLiteral("sample %1 is %2, the Text run's is %3")
        .arg(index)
        .arg(*at)
        .arg(expected[static_cast<std::size_t>(index)]);
}

const ExportProgress goOn = [](const ExportStep &) { return true; };

} // namespace

class SoundExportTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void exportedFile_soundsAsTheTextRun_data();
    void exportedFile_soundsAsTheTextRun();
    void everyRateAFormatOffers_isWrittenOrRefused_data();
    void everyRateAFormatOffers_isWrittenOrRefused();
    void progress_risesToOneInPieces();
    void cancel_leavesNoFileAndTheOldOneAsItWas_data();
    void cancel_leavesNoFileAndTheOldOneAsItWas();
    void refused_clearMessageAndNoFile_data();
    void refused_clearMessageAndNoFile();
    void unwritableDestination_clearMessageAndNothingChanged_data();
    void unwritableDestination_clearMessageAndNothingChanged();

private:
    QTemporaryDir m_scratch;
};

void SoundExportTest::initTestCase()
{
    for (const char *tool : {"sox", "multimon-ng"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            QFAIL(
                qPrintable(QString::fromLatin1(tool) + " missing (scripts/install-deps.sh test)"));
    }
    QVERIFY(m_scratch.isValid());
}

void SoundExportTest::exportedFile_soundsAsTheTextRun_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<std::optional<SoundFormat>>("format");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("speed");
    QTest::addColumn<int>("pitch");
    QTest::addColumn<int>("spacing");
    QTest::addColumn<int>("sampleRate");
    QTest::addColumn<QByteArray>("decoded");
    // Largest error of a tone or a gap, in samples. Lossless files hold the renderer's
    // samples: edges within half a sample where milliseconds are whole samples, as in
    // the renderer's own tests. The lossy coders move an edge by well under 0.5 ms.
    QTest::addColumn<double>("tolerance");

    const std::optional<SoundFormat> bySuffix;
    QTest::newRow("WAV, 48 kHz, lower case sent as capitals")
        << "lesson.wav" << bySuffix << "paris cq test 73" << 0 << 115 << 750 << 1 << 48000
        << QByteArray("PARIS CQ TEST 73") << 0.5;
    QTest::newRow("WAV, from the caret") << "caret.wav" << bySuffix << "NOT THIS PARIS" << 9 << 115
                                         << 750 << 1 << 48000 << QByteArray("PARIS") << 0.5;
    QTest::newRow("WAV, caret after the end sends everything")
        << "end.wav" << bySuffix << "CQ TEST" << 7 << 115 << 750 << 1 << 48000
        << QByteArray("CQ TEST") << 0.5;
    QTest::newRow("WAV, 8 kHz, low pitch") << "low.wav" << bySuffix << "TEST 5NN" << 0 << 110 << 450
                                           << 1 << 8000 << QByteArray("TEST 5NN") << 0.5;
    QTest::newRow("FLAC, 44.1 kHz, line breaks, wide spacing")
        << "lines.flac" << bySuffix << "CQ CQ\r\nDE K" << 0 << 120 << 600 << 3 << 44100
        << QByteArray("CQ CQ DE K") << 1.2;
    QTest::newRow("FLAC, ! runs two characters together")
        << "joined.flac" << bySuffix << "!sk 73" << 0 << 115 << 700 << 1 << 48000
        << QByteArray("<SK> 73") << 0.5;
    QTest::newRow("FLAC, named by the option")
        << "lesson.dat" << std::optional(SoundFormat::Flac) << "TEST" << 0 << 115 << 750 << 1
        << 48000 << QByteArray("TEST") << 0.5;
    QTest::newRow("Ogg Vorbis, 48 kHz")
        << "lesson.ogg" << bySuffix << "PARIS CQ TEST 73" << 0 << 135 << 750 << 1 << 48000
        << QByteArray("PARIS CQ TEST 73") << 24.0;
    QTest::newRow("Ogg Vorbis, 22.05 kHz, high pitch")
        << "high.ogg" << bySuffix << "CQ DE TEST" << 0 << 115 << 1500 << 2 << 22050
        << QByteArray("CQ DE TEST") << 11.0;
    QTest::newRow("MP3, 48 kHz") << "lesson.mp3" << bySuffix << "PARIS CQ TEST 73" << 0 << 135
                                 << 750 << 1 << 48000 << QByteArray("PARIS CQ TEST 73") << 24.0;
    QTest::newRow("MP3, 44.1 kHz, named by the option")
        << "lesson.sound" << std::optional(SoundFormat::Mp3) << "CQ TEST" << 0 << 115 << 800 << 1
        << 44100 << QByteArray("CQ TEST") << 22.0;
}

void SoundExportTest::exportedFile_soundsAsTheTextRun()
{
    QFETCH(QString, fileName);
    QFETCH(std::optional<SoundFormat>, format);
    QFETCH(QString, text);
    QFETCH(int, from);
    QFETCH(int, speed);
    QFETCH(int, pitch);
    QFETCH(int, spacing);
    QFETCH(int, sampleRate);
    QFETCH(QByteArray, decoded);
    QFETCH(double, tolerance);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(fileName);
    ExportOptions chosen = options(speed, pitch, spacing, sampleRate, from);
    chosen.format = format;
    const SoundFormat expectedFormat = format ? *format : *formatForPath(fileName);

    const ExportResult result = exportSound(text, path, chosen, goOn);

    if (!canWrite(expectedFormat, sampleRate)) {
        // A libsndfile built without this encoder: refused in so many words.
        QCOMPARE(result.error, QStringLiteral("This system's sound file library cannot write "
                                              "%1 files")
                                   .arg(formatName(expectedFormat)));
        QCOMPARE(folderEntries(dir.path()), QStringList());
        return;
    }
    QVERIFY2(result.ok(), qPrintable(result.error));
    QCOMPARE(folderEntries(dir.path()), QStringList{fileName});
    QString error;
    const std::optional<SoundFile> sound = readSoundFile(path, &error);
    QVERIFY2(sound, qPrintable(error));
    QCOMPARE(sound->sampleRate, sampleRate);
    QCOMPARE(sound->channels, 1);
    QCOMPARE(sound->format & SF_FORMAT_TYPEMASK,
             sndfileFormat(expectedFormat) & SF_FORMAT_TYPEMASK);

    const TextRunSound textRun = textRunSound(text, from, speed, pitch, spacing, sampleRate);
    QCOMPARE(result.samples, static_cast<std::int64_t>(textRun.samples.size()));
    if (isLossless(expectedFormat)) {
        // Sample for sample what the sound path would have played.
        const QString difference = firstDifference(sound->samples, textRun.samples);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }
    const audio::test::TimingMatch timing =
        audio::test::matchTiming(audio::test::findTones(audio::test::toFloat(sound->samples)),
                                 audio::test::expectedTones(textRun.events), sampleRate);
    QVERIFY2(timing.sameCount, qPrintable(QStringLiteral("found %1 tones, the Text run sent %2")
                                              .arg(timing.found)
                                              .arg(timing.expected)));
    qInfo("largest tone or gap error %.2f samples", timing.maxError());
    QVERIFY2(timing.maxError() <= tolerance, timing.worst.c_str());
    QCOMPARE(letters(decodeMorse(*sound, m_scratch.path()).value_or("<no decoder>")),
             letters(decoded));
}

// What canWrite() claims, the library does: each rate a format offers is written at
// that rate, or refused with a message, never written wrongly.
void SoundExportTest::everyRateAFormatOffers_isWrittenOrRefused_data()
{
    QTest::addColumn<SoundFormat>("format");
    QTest::addColumn<int>("sampleRate");
    for (const SoundFormat format : allSoundFormats()) {
        for (const int rate : {8000, 11025, 16000, 22050, 32000, 44100, 48000, 96000, 192000}) {
            QTest::addRow("%s, %d Hz", qPrintable(formatName(format)), rate) << format << rate;
        }
    }
}

void SoundExportTest::everyRateAFormatOffers_isWrittenOrRefused()
{
    QFETCH(SoundFormat, format);
    QFETCH(int, sampleRate);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("te.") + formatSuffix(format));

    const ExportResult result =
        exportSound(QStringLiteral("TE"), path, options(100, 750, 1, sampleRate), goOn);

    if (!formatTakesSampleRate(format, sampleRate)) {
        QCOMPARE(result.error, QStringLiteral("%1 files cannot hold sound at %2 Hz")
                                   .arg(formatName(format))
                                   .arg(sampleRate));
    } else if (!canWrite(format, sampleRate)) {
        QVERIFY2(result.error.contains(QStringLiteral("cannot write")), qPrintable(result.error));
    } else {
        QVERIFY2(result.ok(), qPrintable(result.error));
        const std::optional<SoundFile> sound = readSoundFile(path);
        QVERIFY(sound);
        QCOMPARE(sound->sampleRate, sampleRate);
        QCOMPARE(audio::test::findTones(audio::test::toFloat(sound->samples)).size(),
                 std::size_t{2});
        return;
    }
    QCOMPARE(folderEntries(dir.path()), QStringList());
}

void SoundExportTest::progress_risesToOneInPieces()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QList<double> fractions;
    // Ten seconds and more of sound.
    const ExportResult result =
        exportSound(QStringLiteral("PARIS PARIS PARIS"), dir.filePath(QStringLiteral("p.wav")),
                    options(100, 750, 1, 48000), [&](const ExportStep &step) {
                        fractions.append(step.fraction());
                        return true;
                    });

    QVERIFY2(result.ok(), qPrintable(result.error));
    QVERIFY2(fractions.size() >= 10, qPrintable(QString::number(fractions.size())));
    QVERIFY(fractions.first() > 0);
    QVERIFY(std::is_sorted(fractions.begin(), fractions.end(), std::less_equal<>()) &&
            std::adjacent_find(fractions.begin(), fractions.end()) == fractions.end());
    QCOMPARE(fractions.last(), 1.0);
}

void SoundExportTest::cancel_leavesNoFileAndTheOldOneAsItWas_data()
{
    QTest::addColumn<SoundFormat>("format");
    // The progress call that answers "stop": 0 the first, -1 the last (all written).
    QTest::addColumn<int>("stopAt");
    QTest::addColumn<bool>("oldFile");
    QTest::newRow("WAV, first piece") << SoundFormat::Wav << 0 << false;
    QTest::newRow("WAV, middle, over an old file") << SoundFormat::Wav << 5 << true;
    QTest::newRow("FLAC, all written, over an old file") << SoundFormat::Flac << -1 << true;
    QTest::newRow("Ogg Vorbis, middle") << SoundFormat::OggVorbis << 5 << false;
    QTest::newRow("Ogg Vorbis, all written") << SoundFormat::OggVorbis << -1 << false;
}

void SoundExportTest::cancel_leavesNoFileAndTheOldOneAsItWas()
{
    QFETCH(SoundFormat, format);
    QFETCH(int, stopAt);
    QFETCH(bool, oldFile);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("lesson.") + formatSuffix(format));
    const QByteArray oldBytes("the sound of an earlier lesson");
    if (oldFile)
        QVERIFY(testfiles::writeFile(path, oldBytes));
    const QStringList before = folderEntries(dir.path());

    int calls = 0;
    const ExportResult result =
        exportSound(QStringLiteral("PARIS PARIS PARIS"), path, options(100, 750, 1, 48000),
                    [&](const ExportStep &step) {
                        const bool stop = stopAt < 0 ? step.fraction() == 1.0 : calls == stopAt;
                        ++calls;
                        return !stop;
                    });

    QCOMPARE(result.outcome, Outcome::Cancelled);
    if (stopAt >= 0)
        QCOMPARE(calls, stopAt + 1);
    QCOMPARE(folderEntries(dir.path()), before);
    if (oldFile)
        QCOMPARE(testfiles::readFile(path), oldBytes);
}

void SoundExportTest::refused_clearMessageAndNoFile_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("speed");
    QTest::addColumn<int>("pitch");
    QTest::addColumn<int>("spacing");
    QTest::addColumn<int>("sampleRate");
    QTest::addColumn<QString>("message");

    const QString wav = QStringLiteral("lesson.wav");
    const QString text = QStringLiteral("TEST");
    QTest::newRow("speed too low")
        << wav << text << 29 << 750 << 1 << 48000 << "The speed must be from 30 to 150, not 29";
    QTest::newRow("speed too high")
        << wav << text << 151 << 750 << 1 << 48000 << "The speed must be from 30 to 150, not 151";
    QTest::newRow("tone too low") << wav << text << 100 << 99 << 1 << 48000
                                  << "The tone must be from 100 to 2000, not 99";
    QTest::newRow("tone too high") << wav << text << 100 << 2001 << 1 << 48000
                                   << "The tone must be from 100 to 2000, not 2001";
    QTest::newRow("no spacing") << wav << text << 100 << 750 << 0 << 48000
                                << "The spacing must be from 1 to 10, not 0";
    QTest::newRow("spacing too wide")
        << wav << text << 100 << 750 << 11 << 48000 << "The spacing must be from 1 to 10, not 11";
    QTest::newRow("sample rate too low") << wav << text << 100 << 750 << 1 << 7999
                                         << "The sample rate must be from 8000 to 192000, not 7999";
    QTest::newRow("sample rate too high")
        << wav << text << 100 << 750 << 1 << 192001
        << "The sample rate must be from 8000 to 192000, not 192001";
    QTest::newRow("unknown suffix") << "lesson.aiff" << text << 100 << 750 << 1 << 48000
                                    << "The file name \"lesson.aiff\" names no sound format: "
                                       "give it the suffix .wav, .flac, .ogg or .mp3";
    QTest::newRow("no suffix") << "lesson" << text << 100 << 750 << 1 << 48000
                               << "The file name \"lesson\" names no sound format: give it the "
                                  "suffix .wav, .flac, .ogg or .mp3";
    QTest::newRow("MP3 at a rate it cannot hold")
        << "lesson.mp3" << text << 100 << 750 << 1 << 96000
        << "MP3 files cannot hold sound at 96000 Hz";
    const QString nothing = QStringLiteral("There is nothing to export: the text sounds nothing");
    QTest::newRow("empty text") << wav << "" << 100 << 750 << 1 << 48000 << nothing;
    QTest::newRow("characters without sound")
        << wav << QString::fromUtf8("#%~ä") << 100 << 750 << 1 << 48000 << nothing;
    QTest::newRow("only !") << wav << "!" << 100 << 750 << 1 << 48000 << nothing;
    // Word breaks are silence only: no file of silence.
    QTest::newRow("blanks, line breaks and characters without sound")
        << wav << QString::fromUtf8("#  %\r\n~ \u00e4\r\n") << 100 << 750 << 1 << 48000 << nothing;
    // 2,000 word breaks of 7.25 s each and an E; 32 bits of bytes hold 3.1 hours at 192 kHz.
    QTest::newRow("too long for WAV")
        << wav << QString(2000, u' ') + u'E' << 30 << 750 << 10 << 192000
        << "The sound lasts 4.0 hours, and a WAV file at 192000 Hz holds at most 3.1 hours: choose "
           "FLAC, Ogg Vorbis or MP3";
}

void SoundExportTest::refused_clearMessageAndNoFile()
{
    QFETCH(QString, fileName);
    QFETCH(QString, text);
    QFETCH(int, speed);
    QFETCH(int, pitch);
    QFETCH(int, spacing);
    QFETCH(int, sampleRate);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    int calls = 0;

    const ExportResult result =
        exportSound(text, dir.filePath(fileName), options(speed, pitch, spacing, sampleRate),
                    [&](const ExportStep &) { return ++calls > 0; });

    QCOMPARE(result.outcome, Outcome::Failed);
    QCOMPARE(result.error, message);
    QCOMPARE(calls, 0);
    QCOMPARE(folderEntries(dir.path()), QStringList());
}

void SoundExportTest::unwritableDestination_clearMessageAndNothingChanged_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<bool>("permissions"); // the case needs a user whom permissions bind
    QTest::addColumn<int>("error");

    QTest::newRow("read-only folder") << "locked folder" << true << EACCES;
    QTest::newRow("read-only folder, writable old file")
        << "locked folder, old file" << true << EACCES;
    QTest::newRow("read-only old file") << "read-only old file" << true << EACCES;
    QTest::newRow("a folder at the path") << "folder" << false << EISDIR;
    QTest::newRow("missing folder") << "missing folder" << false << ENOENT;
}

void SoundExportTest::unwritableDestination_clearMessageAndNothingChanged()
{
    QFETCH(QString, setup);
    QFETCH(bool, permissions);
    QFETCH(int, error);
    if (permissions && ::geteuid() == 0)
        QSKIP("file permissions do not bind the superuser");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("sounds"));
    QVERIFY(QDir().mkpath(folder));
    QString path = folder + QStringLiteral("/lesson.wav");
    const QByteArray oldBytes("the sound of an earlier lesson");
    const auto unlock = qScopeGuard([&] {
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner);
    });
    const auto readOnly = QFileDevice::ReadOwner | QFileDevice::ExeOwner;
    if (setup.contains(QStringLiteral("old file")))
        QVERIFY(testfiles::writeFile(path, oldBytes));
    if (setup == QStringLiteral("read-only old file"))
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner));
    if (setup.startsWith(QStringLiteral("locked folder")))
        QVERIFY(QFile::setPermissions(folder, readOnly));
    if (setup == QStringLiteral("folder"))
        QVERIFY(QDir().mkpath(path));
    if (setup == QStringLiteral("missing folder"))
        path = dir.filePath(QStringLiteral("missing/lesson.wav"));
    const QStringList before = folderEntries(folder);

    const ExportResult result =
        exportSound(QStringLiteral("TEST"), path, options(100, 750, 1, 48000), goOn);

    QCOMPARE(result.outcome, Outcome::Failed);
    QCOMPARE(result.error, createError(path, error));
    QCOMPARE(folderEntries(folder), before);
    if (setup.contains(QStringLiteral("old file")))
        QCOMPARE(testfiles::readFile(path), oldBytes);
}

QTEST_GUILESS_MAIN(SoundExportTest)
#include "soundexport_test.moc"
