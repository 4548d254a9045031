// keyloft-export as a user runs it: its arguments, a round trip through a file, an
// interrupt, and a disk that fills up (a file size limit on the process).
#include "export/pileupexport.h"
#include "export/soundexport.h"
#include "exportreadback.h"
#include "shell/textfile.h"
#include "testfiles.h"
#include "toneedges.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <sys/resource.h>

using namespace keyloft::exporting;
using namespace keyloft::exporting::test;

Q_DECLARE_METATYPE(keyloft::keying::BandConditions)
Q_DECLARE_METATYPE(keyloft::exporting::PileupExportOptions)

namespace {

constexpr int kUsage = 2;
constexpr int kFailed = 1;

struct Run
{
    int status = -1; // the exit status; -1 when the process did not exit by itself
    QByteArray out;
    QByteArray err;
};

// Runs the tool in `folder` with the arguments; beforeStart, if set, runs in the
// child just before it starts the tool.
Run runTool(const QString &folder, const QStringList &arguments,
            const std::function<void()> &beforeStart = {})
{
    QProcess process;
    process.setWorkingDirectory(folder);
    if (beforeStart)
        process.setChildProcessModifier(beforeStart);
    process.start(QStringLiteral(KEYLOFT_EXPORT_TOOL), arguments);
    Run run;
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    if (process.exitStatus() == QProcess::NormalExit)
        run.status = process.exitCode();
    return run;
}

// Whether the process has a file open in the folder: the export's file, named or not.
bool writesInto(qint64 pid, const QString &folder)
{
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    const QString prefix = QFileInfo(folder).canonicalFilePath() + u'/';
    for (const QString &fd :
         fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        if (QFile::symLinkTarget(fds.filePath(fd)).startsWith(prefix))
            return true;
    }
    return false;
}

// Text of about `seconds` of sound at the default speed: "PARIS " lasts 3.75 s.
QByteArray parisText(int seconds)
{
    return QByteArray("PARIS ").repeated(seconds * 4 / 15 + 1);
}

} // namespace

class ExportCliTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(testfiles::writeFile(m_dir.filePath(QStringLiteral("in.txt")), "TEST\n"));
    }

    void badArguments_refusedWithUsageStatus_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        const QString in = QStringLiteral("in.txt");
        const QString out = QStringLiteral("out.wav");
        QTest::newRow("nothing") << QStringList() << kUsage << "Give a text file and a sound file";
        QTest::newRow("one file") << QStringList{in} << kUsage
                                  << "Give a text file and a sound file";
        QTest::newRow("three files") << QStringList{in, out, QStringLiteral("more")} << kUsage
                                     << "Unexpected argument \"more\"";
        QTest::newRow("unknown option")
            << QStringList{in, out, QStringLiteral("--pitch"), QStringLiteral("700")} << kUsage
            << "Unknown option 'pitch'";
        QTest::newRow("value missing") << QStringList{in, out, QStringLiteral("--speed")} << kUsage
                                       << "Missing value after '--speed'";
        QTest::newRow("speed not a number")
            << QStringList{in, out, QStringLiteral("--speed"), QStringLiteral("fast")} << kUsage
            << "--speed takes a whole number, not \"fast\"";
        QTest::newRow("speed too high")
            << QStringList{in, out, QStringLiteral("--speed"), QStringLiteral("151")} << kUsage
            << "--speed must be from 30 to 150, not 151";
        QTest::newRow("tone too low")
            << QStringList{in, out, QStringLiteral("--tone"), QStringLiteral("99")} << kUsage
            << "--tone must be from 100 to 2000, not 99";
        QTest::newRow("delay too wide")
            << QStringList{in, out, QStringLiteral("--delay"), QStringLiteral("11")} << kUsage
            << "--delay must be from 1 to 10, not 11";
        QTest::newRow("rate too low")
            << QStringList{in, out, QStringLiteral("--rate"), QStringLiteral("4000")} << kUsage
            << "--rate must be from 8000 to 192000, not 4000";
        QTest::newRow("negative position")
            << QStringList{in, out, QStringLiteral("--from"), QStringLiteral("-1")} << kUsage
            << "--from must be from 0 to";
        QTest::newRow("unknown format")
            << QStringList{in, out, QStringLiteral("--format"), QStringLiteral("aiff")} << kUsage
            << "--format takes wav, flac, ogg or mp3, not \"aiff\"";
        QTest::newRow("suffix names no format")
            << QStringList{in, QStringLiteral("out.snd")} << kUsage
            << "Cannot tell the format from \"out.snd\": give it the suffix .wav, .flac, .ogg "
               "or .mp3, or use --format";
        QTest::newRow("standard output without a format")
            << QStringList{in, QStringLiteral("-")} << kUsage
            << "Give the format of standard output with --format";
        // Qt's own options (-platform and the like) are none of the tool's.
        QTest::newRow("help on Qt's options")
            << QStringList{QStringLiteral("--help-all")} << kUsage << "Unknown option 'help-all'";
        QTest::newRow("MP3 at a rate it cannot hold")
            << QStringList{in, QStringLiteral("out.mp3"), QStringLiteral("--rate"),
                           QStringLiteral("96000")}
            << kUsage << "MP3 files cannot hold sound at 96000 Hz";
        QTest::newRow("character speed too low")
            << QStringList{in, out, QStringLiteral("--wpm"), QStringLiteral("4")} << kUsage
            << "--wpm must be from 5 to 60, not 4";
        QTest::newRow("effective speed without a character speed")
            << QStringList{in, out, QStringLiteral("--effective"), QStringLiteral("5")} << kUsage
            << "--effective needs --wpm";
        QTest::newRow("effective speed above the character speed")
            << QStringList{in,
                           out,
                           QStringLiteral("--wpm"),
                           QStringLiteral("13"),
                           QStringLiteral("--effective"),
                           QStringLiteral("20")}
            << kUsage << "--effective must not exceed --wpm (13), not 20";
        QTest::newRow("standard timing with the speed position")
            << QStringList{in,
                           out,
                           QStringLiteral("--wpm"),
                           QStringLiteral("13"),
                           QStringLiteral("--speed"),
                           QStringLiteral("100")}
            << kUsage << "--wpm sends in standard timing: --speed and --delay do not apply to it";
        QTest::newRow("standard timing with the spacing")
            << QStringList{in,
                           out,
                           QStringLiteral("--wpm"),
                           QStringLiteral("13"),
                           QStringLiteral("--delay"),
                           QStringLiteral("2")}
            << kUsage << "--wpm sends in standard timing: --speed and --delay do not apply to it";
        const auto with = [&](const char *option, const char *value) {
            return QStringList{in, out, QString::fromLatin1(option), QString::fromLatin1(value)};
        };
        QTest::newRow("snr not a number")
            << with("--snr", "loud") << kUsage << "--snr takes a number of decibels, not \"loud\"";
        QTest::newRow("snr too low")
            << with("--snr", "-11") << kUsage << "--snr must be from -10 to 30, not -11";
        QTest::newRow("bandwidth without snr")
            << with("--bandwidth", "500") << kUsage << "--bandwidth needs --snr";
        QTest::newRow("bandwidth too narrow")
            << QStringList{in, out, "--snr", "0", "--bandwidth", "50"} << kUsage
            << "--bandwidth must be from 100 to 3000, not 50";
        QTest::newRow("qsb without its period")
            << with("--qsb", "10") << kUsage
            << "--qsb takes DEPTH_DB/PERIOD_S, such as 10/8, not \"10\"";
        QTest::newRow("qsb too deep")
            << with("--qsb", "41/8") << kUsage << "--qsb's depth must be from 1 to 40, not 41";
        QTest::newRow("qsb period too short")
            << with("--qsb", "10/0.5") << kUsage << "--qsb's period must be from 1 to 120, not 0.5";
        QTest::newRow("qrm with a part missing")
            << with("--qrm", "300/20") << kUsage << "--qrm takes OFFSET_HZ/WPM/LEVEL_DB";
        QTest::newRow("qrm at a fraction of a hertz")
            << with("--qrm", "300.5/20/-6") << kUsage << "--qrm takes OFFSET_HZ/WPM/LEVEL_DB";
        QTest::newRow("qrm too close")
            << with("--qrm", "-40/20/-6") << kUsage
            << "--qrm's offset (either sign) must be from 50 to 1000, not 40";
        QTest::newRow("qrm too fast")
            << with("--qrm", "300/61/-6") << kUsage << "--qrm's speed must be from 5 to 60, not 61";
        QTest::newRow("qrm too loud") << with("--qrm", "300/20/11") << kUsage
                                      << "--qrm's level must be from -30 to 10, not 11";
        QTest::newRow("fist too shaky")
            << with("--fist", "51") << kUsage << "--fist's jitter must be from 0 to 50, not 51";
        QTest::newRow("fist's ratio too long")
            << with("--fist", "10/6") << kUsage
            << "--fist's dash-to-dot ratio must be from 2 to 5, not 6";
        QTest::newRow("fist not a number")
            << with("--fist", "heavy") << kUsage << "--fist takes JITTER_PERCENT";
        QTest::newRow("seed negative")
            << with("--seed", "-1") << kUsage << "--seed takes a whole number from 0 to";
        const auto pileup = [](std::initializer_list<const char *> arguments) {
            QStringList list{QStringLiteral("--pileup")};
            for (const char *argument : arguments)
                list << QString::fromLatin1(argument);
            return list;
        };
        QTest::newRow("pileup of nine")
            << pileup({"9", "out.wav"}) << kUsage << "--pileup must be from 1 to 8, not 9";
        QTest::newRow("pileup without a sound file")
            << pileup({"2"}) << kUsage << "Give the sound file of the pileup";
        QTest::newRow("pileup with a text file")
            << pileup({"2", "in.txt", "out.wav"}) << kUsage
            << "--pileup takes no text file: give only the sound file";
        QTest::newRow("pileup to standard output")
            << pileup({"2", "-", "--format", "flac"}) << kUsage
            << "--pileup writes its callers beside the sound: give the sound a file, not -";
        QTest::newRow("pileup at a speed position")
            << pileup({"2", "out.wav", "--speed", "100"}) << kUsage
            << "--speed does not apply to --pileup";
        QTest::newRow("pileup in standard timing") << pileup({"2", "out.wav", "--wpm", "20"})
                                                   << kUsage << "--wpm does not apply to --pileup";
        QTest::newRow("pileup with one fist") << pileup({"2", "out.wav", "--fist", "10"}) << kUsage
                                              << "--fist does not apply to --pileup";
        QTest::newRow("pileup spoken") << pileup({"2", "out.wav", "--speak"}) << kUsage
                                       << "--speak does not apply to --pileup";
        QTest::newRow("callers' speeds without a pileup")
            << with("--caller-wpm", "20/30") << kUsage << "--caller-wpm needs --pileup";
        QTest::newRow("callers' speeds upside down")
            << pileup({"2", "out.wav", "--caller-wpm", "30/20"}) << kUsage
            << "--caller-wpm's highest must be from 30 to 60, not 20";
        QTest::newRow("callers' speeds too slow")
            << pileup({"2", "out.wav", "--caller-wpm", "4/20"}) << kUsage
            << "--caller-wpm's lowest must be from 5 to 60, not 4";
        QTest::newRow("callers' speed alone")
            << pileup({"2", "out.wav", "--caller-wpm", "20"}) << kUsage
            << "--caller-wpm takes MIN/MAX in whole words per minute";
        QTest::newRow("speaking's delay without speaking")
            << with("--speak-after", "700") << kUsage << "--speak-after needs --speak";
        QTest::newRow("the voice in the band without speaking")
            << QStringList{in, out, QStringLiteral("--speak-in-band")} << kUsage
            << "--speak-in-band needs --speak";
        QTest::newRow("speaking's delay too short")
            << QStringList{in, out, QStringLiteral("--speak"), QStringLiteral("--speak-after"),
                           QStringLiteral("99")}
            << kUsage << "--speak-after must be from 100 to 5000, not 99";
        QTest::newRow("missing text file")
            << QStringList{QStringLiteral("missing.txt"), out} << kFailed
            << "Cannot open file \"" + m_dir.filePath(QStringLiteral("missing.txt")) +
                   "\". No such file or directory";
        QTest::newRow("text file is a folder")
            << QStringList{QStringLiteral("."), out} << kFailed << "Is a directory";
    }
    void badArguments_refusedWithUsageStatus()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, message);
        const QStringList before = folderEntries(m_dir.path());

        const Run run = runTool(m_dir.path(), arguments);

        QCOMPARE(run.status, status);
        QVERIFY2(run.err.startsWith("keyloft-export: ") && run.err.contains(message.toUtf8()),
                 run.err.constData());
        QCOMPARE(run.out, QByteArray());
        QCOMPARE(folderEntries(m_dir.path()), before);
    }

    void help_namesEveryOption()
    {
        const Run run = runTool(m_dir.path(), {QStringLiteral("--help")});
        QCOMPARE(run.status, 0);
        for (const char *option : {"--speed",
                                   "--tone",
                                   "--delay",
                                   "--format",
                                   "--rate",
                                   "--from",
                                   "- reads standard input",
                                   "- writes standard output",
                                   "--wpm",
                                   "--effective",
                                   "--snr",
                                   "--bandwidth",
                                   "--qsb",
                                   "--qrm",
                                   "--fist",
                                   "--seed",
                                   "--pileup",
                                   "--caller-wpm",
                                   "--speak",
                                   "--speak-words",
                                   "--speak-after",
                                   "--speak-in-band",
                                   "libflite1"})
            QVERIFY2(run.out.simplified().contains(option), option);
        QVERIFY2(!run.out.contains("--help-all"), run.out.constData());
    }

    // "-" for the text reads standard input; for the sound it writes standard output as
    // a stream, which WAV cannot be unless standard output is a file.
    void standardStreams_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("toFile");
        QTest::addColumn<QString>("error");
        const QString none;
        QTest::newRow("FLAC through a pipe") << "flac" << false << none;
        QTest::newRow("Ogg Vorbis through a pipe") << "ogg" << false << none;
        QTest::newRow("WAV into a file") << "wav" << true << none;
        QTest::newRow("WAV through a pipe")
            << "wav" << false
            << "keyloft-export: Cannot write to standard output. A WAV file cannot be written "
               "as a stream, for its header holds its length: write it to a file, or choose "
               "FLAC, Ogg Vorbis or MP3\n";
    }
    void standardStreams()
    {
        QFETCH(QString, format);
        QFETCH(bool, toFile);
        QFETCH(QString, error);
        if (!canWrite(*formatForSuffix(format), 48000))
            QSKIP("this libsndfile cannot write the format");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString received = dir.filePath(QStringLiteral("received.") + format);
        QProcess process;
        process.setWorkingDirectory(dir.path());
        if (toFile)
            process.setStandardOutputFile(received);
        process.start(
            QStringLiteral(KEYLOFT_EXPORT_TOOL),
            {QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("--format"), format});
        process.write("paris 73\n");
        process.closeWriteChannel();
        QVERIFY(process.waitForFinished(60000));
        if (!toFile)
            QVERIFY(testfiles::writeFile(received, process.readAllStandardOutput()));
        QCOMPARE(QString::fromUtf8(process.readAllStandardError()), error);
        QCOMPARE(process.exitCode(), error.isEmpty() ? 0 : kFailed);
        if (!error.isEmpty())
            return;

        const QString reference = dir.filePath(QStringLiteral("reference.wav"));
        QVERIFY(exportSound(QStringLiteral("paris 73\r\n"), reference, ExportOptions()).ok());
        QString why;
        const std::optional<SoundFile> written = readSoundFile(received, &why);
        const std::optional<SoundFile> expected = readSoundFile(reference);
        QVERIFY2(written && expected, qPrintable(why));
        if (format == QLatin1String("ogg")) {
            // Lossy: the same length, and Morse a decoder reads.
            QCOMPARE(written->samples.size(), expected->samples.size());
            QCOMPARE(letters(decodeMorse(*written, dir.path()).value_or("<no decoder>")),
                     QByteArray("PARIS73"));
        } else {
            QVERIFY(written->samples == expected->samples);
        }
    }

    // The file the tool writes is the one the library writes for the text as the window
    // reads it, with the options the arguments name.
    void roundTrip_fileAsTheLibraryWritesIt_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("speed");
        QTest::addColumn<int>("pitch");
        QTest::addColumn<int>("spacing");
        QTest::addColumn<int>("sampleRate");
        QTest::addColumn<int>("from");
        QTest::addColumn<QByteArray>("decoded");
        QTest::newRow("defaults") << QByteArray("cq test\n") << "out.wav" << QStringList() << 100
                                  << 750 << 1 << 48000 << 0 << QByteArray("CQ TEST");
        // Line ends become CR LF as in the window: the second line starts at 6.
        QTest::newRow("every option")
            << QByteArray("SKIP\nPARIS 73\n") << "out.sound"
            << QStringList{"--speed", "120",   "--tone", "600", "--delay",  "2",
                           "--rate",  "44100", "--from", "6",   "--format", "flac"}
            << 120 << 600 << 2 << 44100 << 6 << QByteArray("PARIS 73");
    }
    void roundTrip_fileAsTheLibraryWritesIt()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, fileName);
        QFETCH(QStringList, arguments);
        QFETCH(int, speed);
        QFETCH(int, pitch);
        QFETCH(int, spacing);
        QFETCH(int, sampleRate);
        QFETCH(int, from);
        QFETCH(QByteArray, decoded);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(testfiles::writeFile(dir.filePath(QStringLiteral("lesson.txt")), text));

        const Run run =
            runTool(dir.path(), QStringList{QStringLiteral("lesson.txt"), fileName} + arguments);
        QCOMPARE(run.status, 0);
        QCOMPARE(run.err, QByteArray());

        ExportOptions options;
        options.speedPosition = speed;
        options.pitchHz = pitch;
        options.spacingFactor = spacing;
        options.sampleRate = sampleRate;
        options.from = from;
        const QString reference = dir.filePath(QStringLiteral("reference.wav"));
        const keyloft::shell::TextLoadResult loaded =
            keyloft::shell::loadTextFile(dir.filePath(QStringLiteral("lesson.txt")));
        QVERIFY(exportSound(loaded.text, reference, options).ok());
        const std::optional<SoundFile> written = readSoundFile(dir.filePath(fileName));
        const std::optional<SoundFile> expected = readSoundFile(reference);
        QVERIFY(written && expected);
        QCOMPARE(written->sampleRate, sampleRate);
        QVERIFY(written->samples == expected->samples);
        QCOMPARE(letters(decodeMorse(*written, dir.path()).value_or("<no decoder>")),
                 letters(decoded));
    }

    // The band's conditions: the file is the library's with the same conditions, and the
    // seed makes it again sample for sample. Through noise at +10 dB the text is still read.
    void bandConditions_fileAsTheLibraryWritesIt_data()
    {
        using C = keyloft::keying::BandConditions;
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<C>("conditions");
        QTest::addColumn<QByteArray>("decoded"); // empty: not decoded
        C noise;
        noise.noise = C::Noise{10, 500};
        noise.seed = 42;
        QTest::newRow("noise at +10 dB") << QStringList{"--snr", "10", "--seed", "42"} << noise
                                         << QByteArray("PARIS CQ TEST 73");
        C all = noise;
        all.noise = C::Noise{3, 800};
        all.fading = C::Fading{6, 4};
        all.interference = C::Interference{-250, 25, -12};
        all.fist = C::Fist{12, 3.2};
        all.seed = 7;
        QTest::newRow("everything")
            << QStringList{"--snr", "3",           "--bandwidth", "800",    "--qsb",  "6/4",
                           "--qrm", "-250/25/-12", "--fist",      "12/3.2", "--seed", "7"}
            << all << QByteArray();
        C hand;
        hand.fist = C::Fist{20, 3};
        hand.seed = 3;
        QTest::newRow("fist alone, standard timing")
            << QStringList{"--fist", "20", "--seed", "3", "--wpm", "15"} << hand
            << QByteArray("PARIS CQ TEST 73");
    }
    void bandConditions_fileAsTheLibraryWritesIt()
    {
        using C = keyloft::keying::BandConditions;
        QFETCH(QStringList, arguments);
        QFETCH(C, conditions);
        QFETCH(QByteArray, decoded);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QByteArray text("PARIS CQ TEST 73\n");
        QVERIFY(testfiles::writeFile(dir.filePath(QStringLiteral("lesson.txt")), text));

        for (const char *name : {"first.wav", "again.wav"}) {
            const Run run = runTool(
                dir.path(),
                QStringList{QStringLiteral("lesson.txt"), QString::fromLatin1(name)} + arguments);
            QCOMPARE(run.status, 0);
            QCOMPARE(run.err, QByteArray());
        }
        ExportOptions options;
        options.conditions = conditions;
        if (arguments.contains(QStringLiteral("--wpm")))
            options.standard = ExportOptions::Standard{15, 15};
        const QString reference = dir.filePath(QStringLiteral("reference.wav"));
        QVERIFY(exportSound(QString::fromLatin1(text).replace(u'\n', QStringLiteral("\r\n")),
                            reference, options)
                    .ok());
        const std::optional<SoundFile> written = readSoundFile(dir.filePath("first.wav"));
        const std::optional<SoundFile> again = readSoundFile(dir.filePath("again.wav"));
        const std::optional<SoundFile> expected = readSoundFile(reference);
        QVERIFY(written && again && expected);
        QVERIFY(written->samples == expected->samples);
        QVERIFY(again->samples == written->samples);
        if (!decoded.isEmpty())
            QCOMPARE(letters(decodeMorse(*written, dir.path()).value_or("<no decoder>")),
                     letters(decoded));
    }

    // --pileup: the library's pileup for the settings the arguments name, the callers
    // beside it, and the same files again from the same seed.
    void pileup_fileAsTheLibraryWritesItAndAgain_data()
    {
        using C = keyloft::keying::BandConditions;
        using keyloft::practice::PileupSettings;
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<PileupExportOptions>("options");
        PileupExportOptions plain;
        plain.settings.callers = 5;
        plain.settings.seed = 11;
        plain.settings.ownWpm = plain.settings.maxWpm;
        plain.conditions.seed = 11;
        QTest::newRow("five callers")
            << QStringList{"--pileup", "5", "--seed", "11"} << "out.wav" << plain;
        PileupExportOptions band;
        PileupSettings &settings = band.settings;
        settings.callers = 8;
        settings.minWpm = 25;
        settings.maxWpm = 35;
        settings.ownWpm = 35;
        settings.pitchHz = 600;
        settings.sampleRate = 44100;
        // A seed beyond 32 bits: its two halves fold into the callers' seed.
        settings.seed = 5u ^ 1u;
        band.conditions.noise = C::Noise{6, 500};
        band.conditions.fading = C::Fading{10, 8};
        band.conditions.seed = 0x100000005ULL;
        band.format = keyloft::exporting::SoundFormat::Flac;
        QTest::newRow("eight callers through the band")
            << QStringList{"--pileup", "8",     "--seed",       "4294967301", "--snr",
                           "6",        "--qsb", "10/8",         "--tone",     "600",
                           "--rate",   "44100", "--caller-wpm", "25/35"}
            << "out.flac" << band;
    }
    void pileup_fileAsTheLibraryWritesItAndAgain()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, fileName);
        QFETCH(PileupExportOptions, options);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString again = QStringLiteral("again.") + QFileInfo(fileName).suffix();
        for (const QString &name : {fileName, again}) {
            const Run run = runTool(dir.path(), arguments + QStringList{name});
            QCOMPARE(run.status, 0);
            QCOMPARE(run.err, QByteArray());
        }
        const QString reference = dir.filePath(QStringLiteral("reference.wav"));
        const ExportResult made = exportPileup(options, reference);
        QVERIFY2(made.ok(), qPrintable(made.error));

        const std::optional<SoundFile> written = readSoundFile(dir.filePath(fileName));
        const std::optional<SoundFile> repeated = readSoundFile(dir.filePath(again));
        const std::optional<SoundFile> expected = readSoundFile(reference);
        QVERIFY(written && repeated && expected);
        QCOMPARE(written->sampleRate, options.settings.sampleRate);
        QCOMPARE(static_cast<std::int64_t>(written->samples.size()), made.samples);
        QVERIFY(written->samples == expected->samples);
        QVERIFY(repeated->samples == written->samples);

        const auto callers = [&dir](const QString &name) {
            QFile file(dir.filePath(name));
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
        };
        const QByteArray listed = callers(QFileInfo(fileName).completeBaseName() + ".txt");
        QCOMPARE(callers(QStringLiteral("again.txt")), listed);
        QCOMPARE(callers(QStringLiteral("reference.txt")), listed);
        const QList<QByteArray> lines = listed.trimmed().split('\n');
        QCOMPARE(lines.size(), options.settings.callers + 1);
        QVERIFY(lines.front().startsWith("callsign\tsends\t"));
    }

    // Head copy: the file is the library's with the same spoken words, delay and band.
    void speak_fileAsTheLibraryWritesIt_data()
    {
        using keyloft::practice::HeadCopy;
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("delayMs");
        QTest::addColumn<bool>("throughBand");
        QTest::addColumn<bool>("words");
        QTest::newRow("spelled, standard timing")
            << QStringList{"--speak", "--wpm", "20", "--effective", "10"} << HeadCopy{}.delayMs
            << false << false;
        QTest::newRow("words, later, through the band's noise")
            << QStringList{"--speak-words", "--speak-after",
                           "800",           "--speak-in-band",
                           "--snr",         "10",
                           "--seed",        "5"}
            << 800 << true << true;
    }
    void speak_fileAsTheLibraryWritesIt()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, delayMs);
        QFETCH(bool, throughBand);
        QFETCH(bool, words);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QByteArray text("the test 73\n");
        QVERIFY(testfiles::writeFile(dir.filePath(QStringLiteral("words.txt")), text));
        const Run run =
            runTool(dir.path(), QStringList{QStringLiteral("words.txt"), "spoken.wav"} + arguments);
        QCOMPARE(run.status, 0);
        QCOMPARE(run.err, QByteArray());

        ExportOptions options;
        if (arguments.contains(QStringLiteral("--wpm")))
            options.standard = ExportOptions::Standard{20, 10};
        if (arguments.contains(QStringLiteral("--snr"))) {
            options.conditions.noise = keyloft::keying::BandConditions::Noise{10, 500};
            options.conditions.seed = 5;
        }
        options.headCopy =
            keyloft::practice::HeadCopy{delayMs, throughBand,
                                        words ? keyloft::practice::SpokenStyle::Words
                                              : keyloft::practice::SpokenStyle::Spelled};
        const QString asRead = QString::fromLatin1(text).replace(u'\n', QStringLiteral("\r\n"));
        const QString reference = dir.filePath(QStringLiteral("reference.wav"));
        QVERIFY(exportSound(asRead, reference, options).ok());
        ExportOptions silent = options;
        silent.headCopy.reset();
        const QString plain = dir.filePath(QStringLiteral("plain.wav"));
        QVERIFY(exportSound(asRead, plain, silent).ok());
        const std::optional<SoundFile> written = readSoundFile(dir.filePath("spoken.wav"));
        const std::optional<SoundFile> expected = readSoundFile(reference);
        const std::optional<SoundFile> unspoken = readSoundFile(plain);
        QVERIFY(written && expected && unspoken);
        QVERIFY(written->samples == expected->samples);
        // Three words spoken, each in a pause of its own.
        QVERIFY(written->samples.size() >
                unspoken->samples.size() + std::size_t{3} * 48 * std::size_t(delayMs));
    }

    // --wpm and --effective: every tone and gap of the file at half amplitude within a
    // sample of standard timing with the formula's gaps, and "PARIS " lasting 60 / S s.
    void standardTiming_everyLengthByTheFormula_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<double>("characterWpm");
        QTest::addColumn<double>("effectiveWpm");
        QTest::addColumn<int>("sampleRate");
        QTest::newRow("20 wpm") << QStringList{"--wpm", "20"} << 20.0 << 20.0 << 48000;
        QTest::newRow("13/5") << QStringList{"--wpm", "13", "--effective", "5"} << 13.0 << 5.0
                              << 48000;
        QTest::newRow("25/6 at 44.1 kHz, FLAC")
            << QStringList{"--wpm", "25", "--effective", "6", "--rate", "44100", "--format", "flac"}
            << 25.0 << 6.0 << 44100;
    }
    void standardTiming_everyLengthByTheFormula()
    {
        QFETCH(QStringList, arguments);
        QFETCH(double, characterWpm);
        QFETCH(double, effectiveWpm);
        QFETCH(int, sampleRate);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(testfiles::writeFile(dir.filePath(QStringLiteral("paris.txt")), "PARIS PARIS "));

        const Run run = runTool(dir.path(), QStringList{"paris.txt", "paris.wav"} + arguments);
        QCOMPARE(run.status, 0);
        const std::optional<SoundFile> sound = readSoundFile(dir.filePath("paris.wav"));
        QVERIFY(sound);
        QCOMPARE(sound->sampleRate, sampleRate);
        QCOMPARE(std::int64_t(sound->samples.size()),
                 std::llround(2 * 60.0 / effectiveWpm * sampleRate));

        // The tones of "PARIS " and the gaps after its characters: l letter, w word.
        const QByteArray paris = ".--.l.-l.-.l..l...w";
        QByteArray plan;
        for (int i = 0; i < 2; ++i)
            plan += paris;
        std::vector<float> signal(sound->samples.begin(), sound->samples.end());
        const std::vector<keyloft::audio::test::ToneSpan> tones =
            keyloft::audio::test::findTones(signal);
        const double dot = 1.2 / characterWpm * sampleRate;
        const double ta =
            (60 * characterWpm - 37.2 * effectiveWpm) / (characterWpm * effectiveWpm) * sampleRate;
        double maxError = 0;
        std::size_t tone = 0;
        for (int i = 0; i < plan.size() && tone < tones.size(); ++i) {
            const char c = plan.at(i);
            if (c == '.' || c == '-') {
                const double length = c == '.' ? dot : 3 * dot;
                maxError = std::max(maxError, std::abs(tones[tone].length() - length));
                // The gap after it: within a character, or the one the plan names.
                const char next = i + 1 < plan.size() ? plan.at(i + 1) : 'w';
                const double gap = next == 'l' ? 3 * ta / 19 : next == 'w' ? 7 * ta / 19 : dot;
                if (tone + 1 < tones.size())
                    maxError =
                        std::max(maxError, std::abs(tones[tone + 1].start - tones[tone].end - gap));
                ++tone;
            }
        }
        QCOMPARE(tones.size(), std::size_t(2 * 14));
        QVERIFY2(maxError <= 1.0, qPrintable(QString::number(maxError)));
    }

    // An interrupt between two pieces removes the temporary file; the tool ends as the
    // signal ends it.
    void interrupt_leavesNoFile()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(testfiles::writeFile(dir.filePath(QStringLiteral("hour.txt")), parisText(3600)));
        QProcess process;
        process.setWorkingDirectory(dir.path());
        process.start(QStringLiteral(KEYLOFT_EXPORT_TOOL),
                      {QStringLiteral("hour.txt"), QStringLiteral("hour.ogg")});
        QVERIFY(process.waitForStarted());
        // Under way once it writes into the folder (past reading the text, which it
        // has closed).
        QTRY_VERIFY_WITH_TIMEOUT(writesInto(process.processId(), dir.path()), 60000);
        ::kill(static_cast<pid_t>(process.processId()), SIGINT);
        QVERIFY(process.waitForFinished(60000));

        QCOMPARE(process.exitStatus(), QProcess::CrashExit);
        QCOMPARE(process.readAllStandardError(),
                 QByteArray("keyloft-export: Interrupted; no file was written\n"));
        QCOMPARE(folderEntries(dir.path()), QStringList{QStringLiteral("hour.txt")});
    }

    // A full disk, as a file size limit: the write fails with EFBIG, the tool says so
    // and leaves the old file whole.
    void fullDisk_clearMessageAndOldFileKept_data()
    {
        QTest::addColumn<QString>("fileName");
        for (const SoundFormat format : allSoundFormats()) {
            if (canWrite(format, 48000))
                QTest::newRow(qPrintable(formatName(format)))
                    << QStringLiteral("lesson.") + formatSuffix(format);
        }
    }
    void fullDisk_clearMessageAndOldFileKept()
    {
        QFETCH(QString, fileName);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(testfiles::writeFile(dir.filePath(QStringLiteral("long.txt")), parisText(240)));
        const QString path = dir.filePath(fileName);
        const QByteArray oldBytes("the sound of an earlier lesson");
        QVERIFY(testfiles::writeFile(path, oldBytes));
        const QStringList before = folderEntries(dir.path());

        const Run run = runTool(dir.path(), {QStringLiteral("long.txt"), fileName}, [] {
            // Ignored, the signal lets the write fail with EFBIG instead of ending the tool.
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{rlim_t{32} * 1024, rlim_t{32} * 1024};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        });

        QCOMPARE(run.status, kFailed);
        QCOMPARE(QString::fromUtf8(run.err),
                 QStringLiteral("keyloft-export: Cannot create file \"%1\". File too large\n")
                     .arg(path));
        QCOMPARE(folderEntries(dir.path()), before);
        QCOMPARE(testfiles::readFile(path), oldBytes);
    }

private:
    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(ExportCliTest)
#include "exportcli_test.moc"
