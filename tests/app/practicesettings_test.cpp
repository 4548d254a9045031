// The Practice menu's settings file: a file kept by an earlier version reads back
// value for value, what is written is that same file, and a value that cannot be used
// takes its default or is brought into its range.
#include "app/practiceparts/practicesettings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <string_view>

using keyloft::app::BandSettings;
using keyloft::app::BlindCopySettings;
using keyloft::app::CourseSettings;
using keyloft::app::DrillSettings;
using keyloft::app::PileupWindowSettings;
using keyloft::app::PracticeSettings;
using keyloft::app::PracticeTextSettings;
using keyloft::app::RaceSettings;
using keyloft::app::VoiceSettings;
using keyloft::exporting::SoundFormat;
using keyloft::practice::ContestExchange;
using keyloft::practice::CourseOrder;
using keyloft::practice::MaterialKind;

namespace {

// practice.ini with every key of every group, none at its default, as the program has
// written it since these windows came.
constexpr std::string_view kKeptPracticeFile = R"([BandConditions]
BandwidthHz=800
Fading=true
FadingDepthDb=12.5
FadingPeriodS=4.25
Fist=true
FistDashDotRatio=3.5
FistJitterPercent=7.5
Noise=true
SecondStation=true
SecondStationLevelDb=-12
SecondStationOffsetHz=-450
SecondStationWpm=30
Seed=18446744073709551615
SnrDb=-3.5

[BlindCopy]
CharacterWpm=28
CheckAfterQuietSeconds=5
EffectiveWpm=14
Tone=700

[CheckCopy]
Geometry=@ByteArray(\x1\xd9\xd0\xcb\0\x3)

[Course]
CharacterWpm=25
CheckAfterQuietSeconds=7
EffectiveWpm=15
Lesson=12
Minutes=5
Order=own
OwnOrder=KMRSU
RandomGroupLengths=true
Tone=650

[Drill]
Length=80
StepDownWpm=3
StepUpWpm=2
TimeLimitMs=2500
WholeOrder=true

[Export]
Folder=/home/ham/sound
Format=wav

[Pileup]
Activity=85
Callers=6
MaxWpm=35
MinWpm=22
Minutes=12
OwnCall=DL1XYZ
Seed=31337

[Practice]
Adaptive=true

[PracticeText]
Amount=17
Append=true
Exchange=zone
Kind=contest
LessonOnly=true
OwnCallsigns=/home/ham/calls.txt
Seed=4242
Words=500

[Race]
Callsigns=120
OwnCallsigns=/home/ham/contest-calls.txt
OwnList=true
StartWpm=28
StepDownWpm=3
StepUpWpm=2

[Voice]
CheckScore=true
CourseHeadCopy=true
CourseVerdict=true
DelayMs=750
DrillCharacter=true
DrillRightWrong=true
PracticeTextHeadCopy=true
ThroughBand=true
)";

// The text of the kept file as bytes, for writing to disk and for comparing with what the program
// writes. The bytes are copied, so a caller may change its array without touching the constant.
QByteArray keptFileText()
{
    // The length goes in explicitly, so nothing depends on a closing zero byte. Inside braces the
    // unsigned size has to be cast: an implicit narrowing to qsizetype would not compile.
    return {kKeptPracticeFile.data(), qsizetype(kKeptPracticeFile.size())};
}

// Everything the file holds, as read.
struct PracticeFileValues
{
    // The members stand in the order in which readPracticeFile() lists its values, because that
    // function fills them by position. A new member needs its value at the same place there; one
    // added at the end and forgotten there would silently keep its default.
    CourseSettings course;
    DrillSettings drill;
    PracticeTextSettings practiceText;
    BlindCopySettings blindCopy;
    RaceSettings race;
    BandSettings band;
    VoiceSettings voice;
    // The initial values of these members are also what the "no file" rows expect, so changing one
    // changes what the test demands of PracticeSettings.
    bool adaptive = false;
    QString exportFolder;
    // Empty when the file names no format that can be used, as with "aiff". That is kept apart
    // from the formats themselves, so no format has to serve as a default.
    std::optional<SoundFormat> exportFormat;
    QByteArray checkCopyGeometry;
    PileupWindowSettings pileup;
};

// Reads all groups through one PracticeSettings, so the tests compare plain values and don't each
// have to know the getters. A path with no file behind it is a proper input: it yields the
// defaults.
PracticeFileValues readPracticeFile(const QString &path)
{
    const PracticeSettings file(path);
    // Filled by position. Braced initializers are evaluated from left to right, so the getters run
    // in the order written here.
    return {file.course(),
            file.drill(),
            file.practiceText(),
            file.blindCopy(),
            file.race(),
            file.band(),
            file.voice(),
            file.isAdaptive(),
            file.exportFolder(),
            file.exportFormat(),
            file.windowGeometry(QStringLiteral("CheckCopy")),
            file.pileup()};
}

// The values of kKeptPracticeFile.
PracticeFileValues keptValues()
{
    // Starts from the defaults and then sets every value the file holds. The text above and these
    // lines must be changed together: the one is read and compared with the other, and the other
    // is written and compared with the one.
    PracticeFileValues v;
    v.course.orderKind = CourseOrder::Kind::Own;
    v.course.ownOrder = QStringLiteral("KMRSU");
    v.course.lesson = 12;
    v.course.minutes = 5;
    v.course.randomGroupLengths = true;
    v.course.characterWpm = 25;
    v.course.effectiveWpm = 15;
    // The tone may be absent. Giving it a value here is what makes the course's Tone line belong
    // in the written file.
    v.course.pitchHz = 650;
    v.course.quietSeconds = 7;
    // By position: whole order, length, time limit, step up, step down. The file sorts its keys by
    // name and so has StepDownWpm=3 before StepUpWpm=2; here the 2 comes first.
    v.drill = {true, 80, 2500, 2, 3};
    v.practiceText.kind = MaterialKind::Contest;
    v.practiceText.amount = 17;
    v.practiceText.wordListSize = 500;
    v.practiceText.lessonOnly = true;
    v.practiceText.contestStyle = ContestExchange::Style::Zone;
    v.practiceText.ownCallsignsPath = QStringLiteral("/home/ham/calls.txt");
    v.practiceText.seed = 4242;
    v.practiceText.append = true;
    // By position: character speed 28, effective speed 14, tone 700, quiet seconds 5.
    v.blindCopy = {28, 14, 700, 5};
    // By position: 120 callsigns, start at 28 WPM, 2 up, 3 down, own list on, and its path. The
    // two steps differ so that swapping them would show.
    v.race = {120, 28, 2, 3, true, QStringLiteral("/home/ham/contest-calls.txt")};
    v.band.noiseOn = true;
    v.band.noise.snrDb = -3.5;
    v.band.noise.bandwidthHz = 800;
    v.band.fadingOn = true;
    v.band.fading.depthDb = 12.5;
    v.band.fading.periodSeconds = 4.25;
    v.band.interferenceOn = true;
    v.band.interference.offsetHz = -450;
    v.band.interference.wpm = 30;
    v.band.interference.levelDb = -12;
    v.band.fistOn = true;
    v.band.fist.jitterPercent = 7.5;
    v.band.fist.dashDotRatio = 3.5;
    // The largest unsigned 64-bit number, 2^64 - 1. It would not survive a detour through a signed
    // integer or a double, so it shows that the seed is stored and read at full width.
    v.band.seed = 18446744073709551615ULL;
    // The 750 is the delay in milliseconds; the seven others are toggles, all on.
    v.voice = {true, true, true, true, true, true, 750, true};
    v.adaptive = true;
    v.exportFolder = QStringLiteral("/home/ham/sound");
    v.exportFormat = SoundFormat::Wav;
    // The length 6 is needed because the fifth byte is zero: without it the array would end there
    // and hold four bytes. In the file the same bytes stand in the escaped form that QSettings
    // gives a byte array.
    v.checkCopyGeometry = QByteArray("\x01\xd9\xd0\xcb\x00\x03", 6);
    // By position: 6 callers, 22 to 35 WPM, activity 85, seed 31337, 12 minutes, own call.
    v.pileup = {6, 22, 35, 85, 31337, 12, QStringLiteral("DL1XYZ")};
    return v;
}

// An absent value becomes an invalid QVariant, which keeps "no tone chosen" apart from a tone of
// 0. Both occur: with no file the course has no tone, while a stored "high" reads as 0.
QVariant optionalValue(std::optional<int> value)
{
    return value ? QVariant(*value) : QVariant();
}

// Each key of the file, and its value among the values read.
using ValueOf = std::function<QVariant(const PracticeFileValues &)>;
// The one table behind all three tests: it makes the rows for the kept file, finds a value by its
// key for valueOf(), and compares what was written with what is read back. A new setting needs an
// entry here, or no row will ask for it.
const QList<std::pair<const char *, ValueOf>> &practiceFileKeys()
{
    using V = const PracticeFileValues &;
    // Built at the first call and shared from then on, so the reference returned stays good. Enums
    // are turned into ints here and in the expected values of the rows, so that both sides compare
    // as numbers.
    static const QList<std::pair<const char *, ValueOf>> keys = {
        {"Course/Order", [](V v) { return QVariant(int(v.course.orderKind)); }},
        {"Course/OwnOrder", [](V v) { return QVariant(v.course.ownOrder); }},
        {"Course/Lesson", [](V v) { return QVariant(v.course.lesson); }},
        {"Course/Minutes", [](V v) { return QVariant(v.course.minutes); }},
        {"Course/RandomGroupLengths", [](V v) { return QVariant(v.course.randomGroupLengths); }},
        {"Course/CharacterWpm", [](V v) { return QVariant(v.course.characterWpm); }},
        {"Course/EffectiveWpm", [](V v) { return QVariant(v.course.effectiveWpm); }},
        {"Course/Tone", [](V v) { return optionalValue(v.course.pitchHz); }},
        {"Course/CheckAfterQuietSeconds", [](V v) { return QVariant(v.course.quietSeconds); }},
        {"Drill/WholeOrder", [](V v) { return QVariant(v.drill.wholeOrder); }},
        {"Drill/Length", [](V v) { return QVariant(v.drill.length); }},
        {"Drill/TimeLimitMs", [](V v) { return QVariant(v.drill.timeLimitMs); }},
        {"Drill/StepUpWpm", [](V v) { return QVariant(v.drill.stepUpWpm); }},
        {"Drill/StepDownWpm", [](V v) { return QVariant(v.drill.stepDownWpm); }},
        {"PracticeText/Kind", [](V v) { return QVariant(int(v.practiceText.kind)); }},
        {"PracticeText/Amount", [](V v) { return QVariant(v.practiceText.amount); }},
        {"PracticeText/Words", [](V v) { return QVariant(v.practiceText.wordListSize); }},
        {"PracticeText/LessonOnly", [](V v) { return QVariant(v.practiceText.lessonOnly); }},
        {"PracticeText/Exchange", [](V v) { return QVariant(int(v.practiceText.contestStyle)); }},
        {"PracticeText/OwnCallsigns",
         [](V v) { return QVariant(v.practiceText.ownCallsignsPath); }},
        {"PracticeText/Seed", [](V v) { return QVariant(uint(v.practiceText.seed)); }},
        {"PracticeText/Append", [](V v) { return QVariant(v.practiceText.append); }},
        {"BlindCopy/CharacterWpm", [](V v) { return QVariant(v.blindCopy.characterWpm); }},
        {"BlindCopy/EffectiveWpm", [](V v) { return QVariant(v.blindCopy.effectiveWpm); }},
        {"BlindCopy/Tone", [](V v) { return optionalValue(v.blindCopy.pitchHz); }},
        {"BlindCopy/CheckAfterQuietSeconds",
         [](V v) { return QVariant(v.blindCopy.quietSeconds); }},
        {"Race/Callsigns", [](V v) { return QVariant(v.race.callsigns); }},
        {"Race/StartWpm", [](V v) { return QVariant(v.race.startWpm); }},
        {"Race/StepUpWpm", [](V v) { return QVariant(v.race.stepUpWpm); }},
        {"Race/StepDownWpm", [](V v) { return QVariant(v.race.stepDownWpm); }},
        {"Race/OwnList", [](V v) { return QVariant(v.race.ownList); }},
        {"Race/OwnCallsigns", [](V v) { return QVariant(v.race.ownCallsignsPath); }},
        {"BandConditions/Noise", [](V v) { return QVariant(v.band.noiseOn); }},
        {"BandConditions/SnrDb", [](V v) { return QVariant(v.band.noise.snrDb); }},
        {"BandConditions/BandwidthHz", [](V v) { return QVariant(v.band.noise.bandwidthHz); }},
        {"BandConditions/Fading", [](V v) { return QVariant(v.band.fadingOn); }},
        {"BandConditions/FadingDepthDb", [](V v) { return QVariant(v.band.fading.depthDb); }},
        {"BandConditions/FadingPeriodS", [](V v) { return QVariant(v.band.fading.periodSeconds); }},
        {"BandConditions/SecondStation", [](V v) { return QVariant(v.band.interferenceOn); }},
        {"BandConditions/SecondStationOffsetHz",
         [](V v) { return QVariant(v.band.interference.offsetHz); }},
        {"BandConditions/SecondStationWpm", [](V v) { return QVariant(v.band.interference.wpm); }},
        {"BandConditions/SecondStationLevelDb",
         [](V v) { return QVariant(v.band.interference.levelDb); }},
        {"BandConditions/Fist", [](V v) { return QVariant(v.band.fistOn); }},
        {"BandConditions/FistJitterPercent",
         [](V v) { return QVariant(v.band.fist.jitterPercent); }},
        {"BandConditions/FistDashDotRatio", [](V v) { return QVariant(v.band.fist.dashDotRatio); }},
        {"BandConditions/Seed", [](V v) { return QVariant(qulonglong(v.band.seed)); }},
        {"Voice/CourseHeadCopy", [](V v) { return QVariant(v.voice.courseHeadCopy); }},
        {"Voice/CourseVerdict", [](V v) { return QVariant(v.voice.courseVerdict); }},
        {"Voice/PracticeTextHeadCopy", [](V v) { return QVariant(v.voice.practiceTextHeadCopy); }},
        {"Voice/DrillCharacter", [](V v) { return QVariant(v.voice.drillCharacter); }},
        {"Voice/DrillRightWrong", [](V v) { return QVariant(v.voice.drillRightWrong); }},
        {"Voice/CheckScore", [](V v) { return QVariant(v.voice.checkScore); }},
        {"Voice/DelayMs", [](V v) { return QVariant(v.voice.delayMs); }},
        {"Voice/ThroughBand", [](V v) { return QVariant(v.voice.throughBand); }},
        {"Practice/Adaptive", [](V v) { return QVariant(v.adaptive); }},
        {"Export/Folder", [](V v) { return QVariant(v.exportFolder); }},
        {"Export/Format",
         [](V v) { return v.exportFormat ? QVariant(int(*v.exportFormat)) : QVariant(); }},
        {"CheckCopy/Geometry", [](V v) { return QVariant(v.checkCopyGeometry); }},
        {"Pileup/Callers", [](V v) { return QVariant(v.pileup.callers); }},
        {"Pileup/MinWpm", [](V v) { return QVariant(v.pileup.minWpm); }},
        {"Pileup/MaxWpm", [](V v) { return QVariant(v.pileup.maxWpm); }},
        {"Pileup/Activity", [](V v) { return QVariant(v.pileup.activityPercent); }},
        {"Pileup/Seed", [](V v) { return QVariant(uint(v.pileup.seed)); }},
        {"Pileup/Minutes", [](V v) { return QVariant(v.pileup.minutes); }},
        {"Pileup/OwnCall", [](V v) { return QVariant(v.pileup.ownCall); }},
    };
    return keys;
}

// Looks the key up in the table from the top, which is quick enough for a test. Upper and lower
// case count, in the group as well as in the key.
QVariant valueOf(const PracticeFileValues &values, const QString &key)
{
    for (const auto &[name, value] : practiceFileKeys()) {
        if (key == QLatin1String(name))
            return value(values);
    }
    // A misspelt key in a row gives this text instead of a value, so the comparison fails and
    // names the key. An invalid QVariant would not do: it is a proper answer for an absent tone or
    // format.
    return QStringLiteral("no such key: %1").arg(key);
}

// Replaces whatever the file held. The QFile closes as the function returns, so the text is on
// disk before the caller opens the path with PracticeSettings.
bool writeText(const QString &path, const QByteArray &text)
{
    QFile file(path);
    // A failed write returns -1 and a short one a smaller count; either makes the result false,
    // and the test then stops at its QVERIFY instead of comparing against half a file.
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// A file that cannot be opened gives an empty array, the same as an empty file.
QByteArray readText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Three tests on the same file format: reading a whole kept file, writing it and reading it back,
// and reading one stored value at a time, good or bad. Qt Test calls the function with the _data
// ending first and then runs the test of that name once for each row, so the two names must stay
// paired.
class PracticeSettingsTest : public QObject
{
    Q_OBJECT

private slots:
    void keptFile_everyValueRead_data();
    void keptFile_everyValueRead();
    void written_isTheKeptFileAndReadsBack();
    void storedValue_readByItsKeysRule_data();
    void storedValue_readByItsKeysRule();

private:
    // A file of its own for each case: QSettings keeps what it read of a path, and may
    // not see it rewritten within the same instant.
    QString freshPath() { return m_folder.filePath(QStringLiteral("%1.ini").arg(++m_files)); }

    // Removed with all its files when the test object goes, after the last row has run.
    QTemporaryDir m_folder;
    // Counts on through all tests and rows, since one object runs them all: the first file is
    // 1.ini and no name comes twice.
    int m_files = 0;
};

// Makes two rows for each key, so that a failure names the one setting that reads wrongly and the
// others are still checked.
void PracticeSettingsTest::keptFile_everyValueRead_data()
{
    // The names and types of the columns must agree with the QFETCH lines of the test.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");

    // A file kept before, and none at all: everything at its default, every band
    // condition off.
    const PracticeFileValues kept = keptValues();
    // The defaults come from the settings types themselves, not from numbers repeated here: the
    // rows demand that a missing file reads as a freshly made value.
    const PracticeFileValues defaults;
    for (const auto &[key, value] : practiceFileKeys()) {
        QTest::addRow("%s, kept", key) << keptFileText() << QString::fromLatin1(key) << value(kept);
        QTest::addRow("%s, no file", key)
            << QByteArray() << QString::fromLatin1(key) << value(defaults);
    }
}

// Reads the whole file anew for each row and picks out one value.
void PracticeSettingsTest::keptFile_everyValueRead()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    const QString path = freshPath();
    // Empty text stands for no file at all: nothing is written, and the settings are opened on a
    // path that does not exist.
    if (!file.isEmpty())
        QVERIFY(writeText(path, file));
    QCOMPARE(valueOf(readPracticeFile(path), key), value);
}

void PracticeSettingsTest::written_isTheKeptFileAndReadsBack()
{
    const QString path = freshPath();
    const PracticeFileValues kept = keptValues();
    {
        // The inner scope matters: QSettings may hold changes back until it is destroyed, so the
        // object has to be gone before the file is read below.
        PracticeSettings file(path);
        file.setCourse(kept.course);
        file.setDrill(kept.drill);
        file.setPracticeText(kept.practiceText);
        file.setBlindCopy(kept.blindCopy);
        file.setRace(kept.race);
        file.setBand(kept.band);
        file.setVoice(kept.voice);
        file.setAdaptive(kept.adaptive);
        // The format may be taken out without a check because keptValues() always sets it.
        file.setExport(kept.exportFolder, *kept.exportFormat);
        file.setWindowGeometry(QStringLiteral("CheckCopy"), kept.checkCopyGeometry);
        file.setPileup(kept.pileup);
    }
    // Compares the whole text, so the order of groups and keys, the escapes, the spelling of
    // numbers and the line ends all count. A key added to the program without a line in the kept
    // file fails here.
    QCOMPARE(QString::fromUtf8(readText(path)), QString::fromUtf8(keptFileText()));
    const PracticeFileValues read = readPracticeFile(path);
    for (const auto &[key, value] : practiceFileKeys())
        QVERIFY2(value(read) == value(kept), key);

    // A tone no longer chosen follows the main window's again: it leaves the file.
    PracticeSettings(path).setCourse(CourseSettings{});
    // Each line uses a new object, so the answer comes from what was stored and not from a value
    // the writer still held.
    QVERIFY(!PracticeSettings(path).course().pitchHz);
    // Looks for the course's own tone with its number: the blind copy group keeps its Tone=700,
    // which must not be taken for it.
    QVERIFY(!readText(path).contains("\nTone=650"));
}

// Each row is a file with a single key and the value that must come of it. The rules differ by
// key: some values are brought to the nearest end of a range, some give way to the default, some
// are taken as they are.
void PracticeSettingsTest::storedValue_readByItsKeysRule_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QVariant>("value");

    // The row is named after the line it stores, such as "Course/Order=own". The value is taken as
    // a QVariant, so numbers, toggles and an invalid one can all be passed.
    const auto row = [](const char *key, const char *stored, const QVariant &value) {
        QTest::addRow("%s=%s", key, stored)
            << QString::fromLatin1(key) << QString::fromLatin1(stored) << value;
    };
    // Names as the file writes them; any other, in any case, is the default.
    row("Course/Order", "own", int(CourseOrder::Kind::Own));
    // Names are compared with their case here, so "OWN" is an unknown name and gives the default
    // order.
    row("Course/Order", "OWN", int(CourseOrder::Kind::Lcwo));
    row("PracticeText/Kind", "qso", int(MaterialKind::Qso));
    row("PracticeText/Kind", "poems", int(MaterialKind::Words));
    row("PracticeText/Exchange", "state", int(ContestExchange::Style::State));
    row("PracticeText/Exchange", "Zone", int(ContestExchange::Style::Serial));
    // The format is the exception: "FLAC" in capitals is still understood.
    row("Export/Format", "FLAC", int(SoundFormat::Flac));
    // There is no default format, so an unknown name leaves the value empty.
    row("Export/Format", "aiff", QVariant());
    // Numbers of no range are taken as they read: text that is none reads as 0, for the
    // window to bring into its own range.
    row("Course/Lesson", "-3", -3);
    row("Course/Lesson", "twelve", 0);
    row("Drill/Length", "long", 0);
    row("Course/Tone", "high", 0);
    // A toggle is off for "false" and "0", on for any other text.
    row("Course/RandomGroupLengths", "0", false);
    row("Course/RandomGroupLengths", "yes", true);
    row("BandConditions/Noise", "true", true);
    // Brought into the range.
    row("Course/CheckAfterQuietSeconds", "0", 1);
    row("Course/CheckAfterQuietSeconds", "99", 30);
    // Text that is no number reads as 0 first and is then brought up to 1, the lower end.
    row("Course/CheckAfterQuietSeconds", "soon", 1);
    row("BlindCopy/CheckAfterQuietSeconds", "31", 30);
    row("BlindCopy/CharacterWpm", "4", 5);
    row("BlindCopy/CharacterWpm", "61", 60);
    row("BlindCopy/CharacterWpm", "fast", 5);
    // ... and at most the character speed, 20 by default.
    row("BlindCopy/EffectiveWpm", "30", 20);
    row("BlindCopy/EffectiveWpm", "0", 1);
    row("BlindCopy/EffectiveWpm", "slow", 1);
    row("Race/Callsigns", "4", 5);
    row("Race/Callsigns", "501", 500);
    row("Race/StartWpm", "61", 60);
    row("Race/StartWpm", "fast", 5);
    row("Race/StepUpWpm", "11", 10);
    row("Race/StepDownWpm", "-1", 0);
    // Taken only within the range, else the default.
    row("PracticeText/Amount", "1000", 1000);
    row("PracticeText/Amount", "0", 50);
    row("PracticeText/Amount", "1001", 50);
    row("PracticeText/Amount", "many", 50);
    row("PracticeText/Words", "1000", 1000);
    // Lies between two sizes that are taken, 100 and 1000, and is refused all the same: the size
    // has to be one of the lists on offer, not just within limits.
    row("PracticeText/Words", "250", 100);
    row("PracticeText/Words", "all", 100);
    // 0 is a seed like any other. The row for "lucky" below shows the difference: text that is no
    // number gives the default 1, not 0.
    row("PracticeText/Seed", "0", 0U);
    row("PracticeText/Seed", "999999", 999999U);
    row("PracticeText/Seed", "1000000", 1U);
    row("PracticeText/Seed", "-1", 1U);
    row("PracticeText/Seed", "lucky", 1U);
    row("BandConditions/SnrDb", "-10", -10.0);
    row("BandConditions/SnrDb", "-10.5", 10.0);
    row("BandConditions/SnrDb", "30.5", 10.0);
    // 0 would lie within the range, so this row shows that unreadable text is refused and not
    // first turned into 0.
    row("BandConditions/SnrDb", "loud", 10.0);
    row("BandConditions/BandwidthHz", "3000", 3000);
    row("BandConditions/BandwidthHz", "99", 500);
    // Within the limits, but not a whole number, so the default is taken instead of a rounded 2500
    // or 2501.
    row("BandConditions/BandwidthHz", "2500.5", 500);
    row("BandConditions/FadingDepthDb", "0.5", 10.0);
    row("BandConditions/FadingPeriodS", "121", 8.0);
    row("BandConditions/SecondStationWpm", "61", 20);
    row("BandConditions/SecondStationLevelDb", "-31", -6.0);
    row("BandConditions/FistJitterPercent", "50", 50.0);
    row("BandConditions/FistJitterPercent", "-1", 10.0);
    row("BandConditions/FistDashDotRatio", "5", 5.0);
    row("BandConditions/FistDashDotRatio", "1.9", 3.0);
    // The second station is at least 50 Hz off, above or below.
    row("BandConditions/SecondStationOffsetHz", "-1000", -1000);
    row("BandConditions/SecondStationOffsetHz", "50", 50);
    // Only 49 Hz below: too close, so the default of 300 is taken, without moving it to -50 and
    // without keeping its side.
    row("BandConditions/SecondStationOffsetHz", "-49", 300);
    row("BandConditions/SecondStationOffsetHz", "1001", 300);
    row("BandConditions/Seed", "18446744073709551615", qulonglong(18446744073709551615ULL));
    row("BandConditions/Seed", "random", qulonglong(0));
    row("Voice/DelayMs", "50", 100);
    row("Voice/DelayMs", "9000", 5000);
    row("Voice/DelayMs", "later", 100);
    row("Pileup/Callers", "0", 1);
    row("Pileup/Callers", "9", 8);
    row("Pileup/Activity", "5", 10);
    row("Pileup/Activity", "101", 100);
    row("Pileup/MinWpm", "61", 60);
    // The fastest is at least the slowest, 18 by default.
    row("Pileup/MaxWpm", "12", 18);
    row("Pileup/Minutes", "0", 1);
    row("Pileup/Minutes", "61", 60);
    // Unlike the other numbers of this group, a seed that is too large is not brought to the end
    // of the range but replaced by 1.
    row("Pileup/Seed", "1000000", 1U);
}

void PracticeSettingsTest::storedValue_readByItsKeysRule()
{
    QFETCH(QString, key);
    QFETCH(QString, stored);
    QFETCH(QVariant, value);
    const QString path = freshPath();
    // Splits a key such as "Course/Lesson" at the slash into the group and the name within it, and
    // writes "[Course]" and "Lesson=-3". Nothing else is in the file, so a rule that looks at a
    // second value meets its default: an effective speed of 30 is cut to the default character
    // speed of 20.
    QVERIFY(writeText(path, QStringLiteral("[%1]\n%2=%3\n")
                                .arg(key.section(u'/', 0, 0), key.section(u'/', 1), stored)
                                .toUtf8()));
    QCOMPARE(valueOf(readPracticeFile(path), key), value);
}

// Runs without a GUI application, so this test needs no display: the window geometry is handled as
// plain bytes.
QTEST_GUILESS_MAIN(PracticeSettingsTest)
#include "practicesettings_test.moc"
