/*
 * Turns the groups of an INI file into plain settings structs and back, driven by tables that pair
 * each key with a struct member and a rule for numbers. A getter makes a default struct and hands
 * it with its table to readGroup, which calls readKey row by row; a setter goes the same way
 * through writeGroup and writeKey. The member's type picks how a value is converted, at compile
 * time. Ranges are applied on reading only, and limits between two members follow in the getter
 * once its table is read.
 */
#include "app/practiceparts/practicesettings.h"

#include "practice/callsignrace.h"
#include "practice/material/commonwords.h"
#include "practice/pileup/pileupdraw.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <span>
#include <tuple>
#include <type_traits>
#include <utility>

namespace keyloft::app {

namespace {

using C = keying::BandConditions;
using practice::ContestExchange;
using practice::CourseLesson;
using practice::CourseOrder;
using practice::MaterialKind;

// How a value stored is taken.
enum class Take
{
    // As Qt converts the text: text that is no number reads as 0, a toggle is on for any
    // text but "false" and "0".
    AsConverted,
    // As converted, then brought into [min, max].
    Clamped,
    // Only a number within [min, max] that accept (where given) allows; anything else
    // leaves the default.
    Checked,
};

// Only numbers obey a rule: readKey passes it to takenNumber in its last branch, so one given to a
// bool, string, enum or optional member would have no effect.
template <typename T> struct KeyRule
{
    Take take = Take::AsConverted;
    T min{};
    T max{};
    bool (*accept)(T) = nullptr;
};

// Needs min <= max, as std::clamp does. Text that is no number becomes 0 first and so ends inside
// the range, not at the default: "abc" for Course/CheckAfterQuietSeconds gives 1, while a missing
// key leaves 3.
template <typename T> constexpr KeyRule<T> clampedTo(T min, T max)
{
    return {Take::Clamped, min, max};
}

// Both bounds must have one type, the member's own, which is why the seed rows spell out
// std::uint32_t(0). accept is asked only after the range has passed.
template <typename T> constexpr KeyRule<T> within(T min, T max, bool (*accept)(T) = nullptr)
{
    return {Take::Checked, min, max, accept};
}

// One key of the file and the member of its group's struct that holds it. The member's
// value in a struct made by default is the key's default.
template <typename S, typename T> struct SettingKey
{
    const char *key;
    T S::*member;
    KeyRule<T> rule = {};
};
// These guides let a row deduce S and T from its member pointer. In the second, T must come out
// the same from the member and the rule, so an int range on a std::uint32_t member does not
// compile.
template <typename S, typename T> SettingKey(const char *, T S::*) -> SettingKey<S, T>;
template <typename S, typename T> SettingKey(const char *, T S::*, KeyRule<T>) -> SettingKey<S, T>;

// The kinds and styles by the names the file keeps, so that it reads plainly.
constexpr std::array<std::pair<CourseOrder::Kind, const char *>, 2> kOrderNames{{
    {CourseOrder::Kind::Lcwo, "lcwo"},
    {CourseOrder::Kind::Own, "own"},
}};
// A new kind needs a row here: for a value without one writeKey sets nothing, and the file keeps
// the name it had before.
constexpr std::array<std::pair<MaterialKind, const char *>, 5> kKindNames{{
    {MaterialKind::Words, "words"},
    {MaterialKind::Abbreviations, "abbreviations"},
    {MaterialKind::Callsigns, "callsigns"},
    {MaterialKind::Qso, "qso"},
    {MaterialKind::Contest, "contest"},
}};
// Changing a text makes files that hold the old one read as the default style, since readKey
// passes over names it does not find.
constexpr std::array<std::pair<ContestExchange::Style, const char *>, 3> kStyleNames{{
    {ContestExchange::Style::Serial, "serial"},
    {ContestExchange::Style::Zone, "zone"},
    {ContestExchange::Style::State, "state"},
}};

template <typename T> using Names = std::span<const std::pair<T, const char *>>;

// Chosen by the argument's type alone; its value is not used. The overloads must stand above
// readKey and writeKey, because the enums belong to other scopes and a later overload would not be
// found when those templates are instantiated.
Names<CourseOrder::Kind> namesOf(CourseOrder::Kind)
{
    return kOrderNames;
}

Names<MaterialKind> namesOf(MaterialKind)
{
    return kKindNames;
}

Names<ContestExchange::Style> namesOf(ContestExchange::Style)
{
    return kStyleNames;
}

// The row for PracticeText/Words also ends its range at the last list size, so the last must stay
// the largest: a bigger one placed earlier would be refused before this is asked.
bool isWordListSize(int size)
{
    return std::ranges::find(practice::CommonWords::kListSizes, size) !=
           practice::CommonWords::kListSizes.end();
}

// Keeps out a gap around zero on both sides. Were the least offset 100, then -150 and 150 would
// pass, and -50 and 0 would leave the default.
bool isOffsetApart(int offsetHz)
{
    return std::abs(offsetHz) >= C::Interference::kMinOffsetHz;
}

// Only the quiet seconds have a range here. The lesson number comes out as stored, and
// currentLesson brings it into the range of the order chosen.
const std::tuple kCourseKeys{
    SettingKey{"Course/Order", &CourseSettings::orderKind},
    SettingKey{"Course/OwnOrder", &CourseSettings::ownOrder},
    SettingKey{"Course/Lesson", &CourseSettings::lesson},
    SettingKey{"Course/Minutes", &CourseSettings::minutes},
    SettingKey{"Course/RandomGroupLengths", &CourseSettings::randomGroupLengths},
    SettingKey{"Course/CharacterWpm", &CourseSettings::characterWpm},
    SettingKey{"Course/EffectiveWpm", &CourseSettings::effectiveWpm},
    SettingKey{"Course/Tone", &CourseSettings::pitchHz},
    SettingKey{"Course/CheckAfterQuietSeconds", &CourseSettings::quietSeconds,
               clampedTo(CourseSettings::kMinQuietSeconds, CourseSettings::kMaxQuietSeconds)},
};

// No row has a rule, so the numbers are whatever Qt converts: a Drill/Length of "abc" gives 0, not
// the default 50.
const std::tuple kDrillKeys{
    SettingKey{"Drill/WholeOrder", &DrillSettings::wholeOrder},
    SettingKey{"Drill/Length", &DrillSettings::length},
    SettingKey{"Drill/TimeLimitMs", &DrillSettings::timeLimitMs},
    SettingKey{"Drill/StepUpWpm", &DrillSettings::stepUpWpm},
    SettingKey{"Drill/StepDownWpm", &DrillSettings::stepDownWpm},
};

// The numbers are checked rather than clamped, so a bad one gives the default and not the nearest
// limit: a seed of 1000000 is over 999999 and leaves 1.
const std::tuple kPracticeTextKeys{
    SettingKey{"PracticeText/Kind", &PracticeTextSettings::kind},
    SettingKey{
        "PracticeText/Amount", &PracticeTextSettings::amount,
        within(practice::MaterialRequest::kMinAmount, practice::MaterialRequest::kMaxAmount)},
    SettingKey{"PracticeText/Words", &PracticeTextSettings::wordListSize,
               within(0, practice::CommonWords::kListSizes.back(), isWordListSize)},
    SettingKey{"PracticeText/LessonOnly", &PracticeTextSettings::lessonOnly},
    SettingKey{"PracticeText/Exchange", &PracticeTextSettings::contestStyle},
    SettingKey{"PracticeText/OwnCallsigns", &PracticeTextSettings::ownCallsignsPath},
    SettingKey{"PracticeText/Seed", &PracticeTextSettings::seed,
               within(std::uint32_t(0), PracticeTextSettings::kMaxSeed)},
    SettingKey{"PracticeText/Append", &PracticeTextSettings::append},
};

// The effective speed is, besides, at most the character speed.
const std::tuple kBlindCopyKeys{
    SettingKey{"BlindCopy/CharacterWpm", &BlindCopySettings::characterWpm,
               clampedTo(CourseLesson::kMinWpm, CourseLesson::kMaxWpm)},
    SettingKey{"BlindCopy/EffectiveWpm", &BlindCopySettings::effectiveWpm,
               clampedTo(1, CourseLesson::kMaxWpm)},
    SettingKey{"BlindCopy/Tone", &BlindCopySettings::pitchHz},
    SettingKey{"BlindCopy/CheckAfterQuietSeconds", &BlindCopySettings::quietSeconds,
               clampedTo(CourseSettings::kMinQuietSeconds, CourseSettings::kMaxQuietSeconds)},
};

// Clamping makes a negative step 0, which is no change of speed, and 2 callsigns become 5.
const std::tuple kRaceKeys{
    SettingKey{"Race/Callsigns", &RaceSettings::callsigns,
               clampedTo(RaceSettings::kMinCallsigns, RaceSettings::kMaxCallsigns)},
    SettingKey{"Race/StartWpm", &RaceSettings::startWpm,
               clampedTo(practice::CallsignRace::kMinWpm, practice::CallsignRace::kMaxWpm)},
    SettingKey{"Race/StepUpWpm", &RaceSettings::stepUpWpm,
               clampedTo(0, practice::CallsignRace::kMaxStepWpm)},
    SettingKey{"Race/StepDownWpm", &RaceSettings::stepDownWpm,
               clampedTo(0, practice::CallsignRace::kMaxStepWpm)},
    SettingKey{"Race/OwnList", &RaceSettings::ownList},
    SettingKey{"Race/OwnCallsigns", &RaceSettings::ownCallsignsPath},
};

// A missing Voice/DelayMs keeps the delay a default HeadCopy has, while text that is no number
// counts as 0 and is then brought into the range.
const std::tuple kVoiceKeys{
    SettingKey{"Voice/CourseHeadCopy", &VoiceSettings::courseHeadCopy},
    SettingKey{"Voice/CourseVerdict", &VoiceSettings::courseVerdict},
    SettingKey{"Voice/PracticeTextHeadCopy", &VoiceSettings::practiceTextHeadCopy},
    SettingKey{"Voice/DrillCharacter", &VoiceSettings::drillCharacter},
    SettingKey{"Voice/DrillRightWrong", &VoiceSettings::drillRightWrong},
    SettingKey{"Voice/CheckScore", &VoiceSettings::checkScore},
    SettingKey{"Voice/DelayMs", &VoiceSettings::delayMs,
               clampedTo(practice::HeadCopy::kMinDelayMs, practice::HeadCopy::kMaxDelayMs)},
    SettingKey{"Voice/ThroughBand", &VoiceSettings::throughBand},
};

// The lowest speed is, besides, at most the highest.
const std::tuple kPileupKeys{
    SettingKey{
        "Pileup/Callers", &PileupWindowSettings::callers,
        clampedTo(practice::PileupSettings::kMinCallers, practice::PileupSettings::kMaxCallers)},
    SettingKey{"Pileup/MinWpm", &PileupWindowSettings::minWpm,
               clampedTo(practice::PileupSettings::kMinWpm, practice::PileupSettings::kMaxWpm)},
    SettingKey{"Pileup/MaxWpm", &PileupWindowSettings::maxWpm,
               clampedTo(practice::PileupSettings::kMinWpm, practice::PileupSettings::kMaxWpm)},
    SettingKey{
        "Pileup/Activity", &PileupWindowSettings::activityPercent,
        clampedTo(practice::PileupSettings::kMinActivity, practice::PileupSettings::kMaxActivity)},
    SettingKey{"Pileup/Seed", &PileupWindowSettings::seed,
               within(std::uint32_t(0), PileupWindowSettings::kMaxSeed)},
    SettingKey{"Pileup/Minutes", &PileupWindowSettings::minutes,
               clampedTo(PileupWindowSettings::kMinMinutes, PileupWindowSettings::kMaxMinutes)},
    SettingKey{"Pileup/OwnCall", &PileupWindowSettings::ownCall},
};

// [BandConditions]: whether each condition is on, and the values of each, on or not.
const std::tuple kBandKeys{
    SettingKey{"BandConditions/Noise", &BandSettings::noiseOn},
    SettingKey{"BandConditions/Fading", &BandSettings::fadingOn},
    SettingKey{"BandConditions/SecondStation", &BandSettings::interferenceOn},
    SettingKey{"BandConditions/Fist", &BandSettings::fistOn},
    SettingKey{"BandConditions/Seed", &BandSettings::seed},
};
// The values of a condition sit in a struct of their own inside BandSettings. A row's member
// pointer reaches one struct only, so each needs its own table, though all share the
// [BandConditions] group of the file.
const std::tuple kNoiseKeys{
    SettingKey{"BandConditions/SnrDb", &C::Noise::snrDb,
               within(C::Noise::kMinSnrDb, C::Noise::kMaxSnrDb)},
    SettingKey{"BandConditions/BandwidthHz", &C::Noise::bandwidthHz,
               within(C::Noise::kMinBandwidthHz, C::Noise::kMaxBandwidthHz)},
};
// Each row is judged alone: a period out of range leaves its default and does not disturb a good
// depth.
const std::tuple kFadingKeys{
    SettingKey{"BandConditions/FadingDepthDb", &C::Fading::depthDb,
               within(C::Fading::kMinDepthDb, C::Fading::kMaxDepthDb)},
    SettingKey{"BandConditions/FadingPeriodS", &C::Fading::periodSeconds,
               within(C::Fading::kMinPeriodSeconds, C::Fading::kMaxPeriodSeconds)},
};
// The offset may lie on either side, so its range is symmetric, and isOffsetApart then cuts out
// the middle.
const std::tuple kInterferenceKeys{
    SettingKey{
        "BandConditions/SecondStationOffsetHz", &C::Interference::offsetHz,
        within(-C::Interference::kMaxOffsetHz, C::Interference::kMaxOffsetHz, isOffsetApart)},
    SettingKey{"BandConditions/SecondStationWpm", &C::Interference::wpm,
               within(C::Interference::kMinWpm, C::Interference::kMaxWpm)},
    SettingKey{"BandConditions/SecondStationLevelDb", &C::Interference::levelDb,
               within(C::Interference::kMinLevelDb, C::Interference::kMaxLevelDb)},
};
// The lower bound is written 0.0 and not 0, so that T is deduced as double like the other bound.
const std::tuple kFistKeys{
    SettingKey{"BandConditions/FistJitterPercent", &C::Fist::jitterPercent,
               within(0.0, C::Fist::kMaxJitterPercent)},
    SettingKey{"BandConditions/FistDashDotRatio", &C::Fist::dashDotRatio,
               within(C::Fist::kMinDashDotRatio, C::Fist::kMaxDashDotRatio)},
};

// These keys belong to no settings struct, so their getters and setters use them directly, without
// a table or rule.
const auto kAdaptive = QStringLiteral("Practice/Adaptive");
const auto kExportFolder = QStringLiteral("Export/Folder");
const auto kExportFormat = QStringLiteral("Export/Format");

// Lets readKey and writeKey tell at compile time a member that may be unset from a plain one.
template <typename T> struct IsOptional : std::false_type
{};
template <typename T> struct IsOptional<std::optional<T>> : std::true_type
{};

// Sets ok to false, and returns 0, when the text is no number or does not fit T. Unsigned types
// have their own branches because toInt would refuse values above 2147483647. A new number type
// needs a branch too, or it goes through toInt.
template <typename T> T storedNumber(const QVariant &stored, bool *ok)
{
    if constexpr (std::is_same_v<T, double>)
        return stored.toDouble(ok);
    else if constexpr (std::is_same_v<T, std::uint64_t>)
        return stored.toULongLong(ok);
    else if constexpr (std::is_same_v<T, std::uint32_t>)
        return stored.toUInt(ok);
    else
        return stored.toInt(ok);
}

// fallback is returned only under Checked; the other two rules ignore ok. Checked needs ok as well
// as the range, because unreadable text converts to 0: a seed of "abc" would otherwise pass 0 to
// 999999 as seed 0, where it now leaves 1. A double that is not a number fails both comparisons
// and falls back too.
template <typename T> T takenNumber(const QVariant &stored, const KeyRule<T> &rule, T fallback)
{
    bool ok = false;
    const T value = storedNumber<T>(stored, &ok);
    switch (rule.take) {
    case Take::AsConverted:
        return value;
    case Take::Clamped:
        return std::clamp(value, rule.min, rule.max);
    case Take::Checked:
        return ok && value >= rule.min && value <= rule.max && (!rule.accept || rule.accept(value))
                   ? value
                   : fallback;
    }
    // Reached only if take holds none of the listed values. The switch has no default case, so a
    // compiler can warn when a new Take is not handled.
    return fallback;
}

// Changes settings only when the key is in the file, so a missing key leaves what the caller's
// struct already holds.
template <typename S, typename T>
void readKey(const QSettings &file, const SettingKey<S, T> &field, S &settings)
{
    const QString key = QLatin1String(field.key);
    if (!file.contains(key))
        return;
    const QVariant stored = file.value(key);
    // Until it is assigned below, this still holds the struct's default, which is what an unknown
    // name or a refused number leaves in place.
    T &value = settings.*field.member;
    if constexpr (std::is_enum_v<T>) {
        const QString name = stored.toString();
        // The match is exact, letter case included: "qso" is found, "QSO" is not.
        for (const auto &[entry, text] : namesOf(T{})) {
            if (name == QLatin1String(text))
                value = entry;
        }
    } else if constexpr (IsOptional<T>::value) {
        // A key that is present always sets the optional, so unreadable text gives 0 and not
        // unset; only a missing key leaves it unset.
        value = stored.toInt();
    } else if constexpr (std::is_same_v<T, bool>) {
        value = stored.toBool();
    } else if constexpr (std::is_same_v<T, QString>) {
        value = stored.toString();
    } else {
        value = takenNumber(stored, field.rule, value);
    }
}

// Stores the value as given, without looking at the row's rule; one out of range is dealt with at
// the next read.
template <typename S, typename T>
void writeKey(QSettings &file, const SettingKey<S, T> &field, const S &settings)
{
    const QString key = QLatin1String(field.key);
    const T &value = settings.*field.member;
    if constexpr (std::is_enum_v<T>) {
        for (const auto &[entry, text] : namesOf(T{})) {
            if (entry == value)
                file.setValue(key, QLatin1String(text));
        }
    } else if constexpr (IsOptional<T>::value) {
        // Unset, it follows another value (the main window's tone): it is not kept.
        if (value)
            file.setValue(key, *value);
        else
            file.remove(key);
    } else if constexpr (std::is_same_v<T, std::uint64_t>) {
        // QVariant knows the type by its Qt name only.
        file.setValue(key, qulonglong(value));
    } else {
        file.setValue(key, value);
    }
}

// Visits the rows in table order through a fold over the comma operator. settings must be freshly
// made: in a struct used before, keys missing from the file would keep its old values instead of
// the defaults.
template <typename S, typename... F>
void readGroup(const QSettings &file, const std::tuple<F...> &fields, S &settings)
{
    std::apply([&](const auto &...field) { (readKey(file, field, settings), ...); }, fields);
}

// Writes every row, defaults included, so a default changed later in a struct does not reach a
// group already saved. An unset optional is the exception: its key is removed.
template <typename S, typename... F>
void writeGroup(QSettings &file, const std::tuple<F...> &fields, const S &settings)
{
    std::apply([&](const auto &...field) { (writeKey(file, field, settings), ...); }, fields);
}

// Gives "Name/Geometry" for a window called "Name", that is, Geometry in the group [Name]. No
// table has a key of that name, so a window may share its group with one.
QString geometryKey(const QString &window)
{
    return window + QStringLiteral("/Geometry");
}

} // namespace

// The built-in order is set first and replaced only when the learner's own parses without error.
// The lesson number goes in before clamped(), which needs both to fit the number to the order. The
// settings passed in stay as they were, so the stored lesson is not altered here.
practice::CourseLesson currentLesson(const CourseSettings &settings)
{
    practice::CourseLesson lesson;
    lesson.order = CourseOrder::lcwo();
    if (settings.orderKind == CourseOrder::Kind::Own) {
        const CourseOrder::Parsed own = CourseOrder::parse(settings.ownOrder);
        if (own.error.isEmpty())
            lesson.order = own.characters;
    }
    lesson.lesson = settings.lesson;
    return lesson.clamped();
}

// IniFormat makes path a text file on every platform, in place of the native store such as the
// Windows registry. QSettings objects open on one file in the same process see each other's
// changes, so short-lived ones can be used side by side.
PracticeSettings::PracticeSettings(const QString &path) : m_file(path, QSettings::IniFormat) {}

// The lesson returned is the stored number; pass the result to currentLesson for one that fits its
// order.
CourseSettings PracticeSettings::course() const
{
    CourseSettings s;
    readGroup(m_file, kCourseKeys, s);
    return s;
}

void PracticeSettings::setCourse(const CourseSettings &settings)
{
    writeGroup(m_file, kCourseKeys, settings);
}

DrillSettings PracticeSettings::drill() const
{
    DrillSettings s;
    readGroup(m_file, kDrillKeys, s);
    return s;
}

void PracticeSettings::setDrill(const DrillSettings &settings)
{
    writeGroup(m_file, kDrillKeys, settings);
}

PracticeTextSettings PracticeSettings::practiceText() const
{
    PracticeTextSettings s;
    readGroup(m_file, kPracticeTextKeys, s);
    return s;
}

void PracticeSettings::setPracticeText(const PracticeTextSettings &settings)
{
    writeGroup(m_file, kPracticeTextKeys, settings);
}

BlindCopySettings PracticeSettings::blindCopy() const
{
    BlindCopySettings s;
    readGroup(m_file, kBlindCopyKeys, s);
    // Each row limits its speed alone, so the pair is settled here, after both are read. With both
    // in range, a character speed of 20 and an effective speed of 25 come out as 20 and 20.
    s.effectiveWpm = std::min(s.effectiveWpm, s.characterWpm);
    return s;
}

void PracticeSettings::setBlindCopy(const BlindCopySettings &settings)
{
    writeGroup(m_file, kBlindCopyKeys, settings);
}

RaceSettings PracticeSettings::race() const
{
    RaceSettings s;
    readGroup(m_file, kRaceKeys, s);
    return s;
}

void PracticeSettings::setRace(const RaceSettings &settings)
{
    writeGroup(m_file, kRaceKeys, settings);
}

VoiceSettings PracticeSettings::voice() const
{
    VoiceSettings s;
    readGroup(m_file, kVoiceKeys, s);
    return s;
}

void PracticeSettings::setVoice(const VoiceSettings &settings)
{
    writeGroup(m_file, kVoiceKeys, settings);
}

PileupWindowSettings PracticeSettings::pileup() const
{
    PileupWindowSettings s;
    readGroup(m_file, kPileupKeys, s);
    // The highest speed gives way, not the lowest: with both in range, 28 and 22 become 28 and 28.
    // The result stays in range because both rows share the same limits.
    s.maxWpm = std::max(s.maxWpm, s.minWpm);
    return s;
}

void PracticeSettings::setPileup(const PileupWindowSettings &settings)
{
    writeGroup(m_file, kPileupKeys, settings);
}

// Must read the same five tables that setBand writes, or a part that was saved would come back as
// its defaults.
BandSettings PracticeSettings::band() const
{
    BandSettings band;
    readGroup(m_file, kBandKeys, band);
    readGroup(m_file, kNoiseKeys, band.noise);
    readGroup(m_file, kFadingKeys, band.fading);
    readGroup(m_file, kInterferenceKeys, band.interference);
    readGroup(m_file, kFistKeys, band.fist);
    return band;
}

// The values of a condition that is off are written too, so they are still there when it is turned
// on again.
void PracticeSettings::setBand(const BandSettings &settings)
{
    writeGroup(m_file, kBandKeys, settings);
    writeGroup(m_file, kNoiseKeys, settings.noise);
    writeGroup(m_file, kFadingKeys, settings.fading);
    writeGroup(m_file, kInterferenceKeys, settings.interference);
    writeGroup(m_file, kFistKeys, settings.fist);
}

bool PracticeSettings::isAdaptive() const
{
    return m_file.value(kAdaptive, false).toBool();
}

void PracticeSettings::setAdaptive(bool on)
{
    m_file.setValue(kAdaptive, on);
}

QString PracticeSettings::exportFolder() const
{
    return m_file.value(kExportFolder).toString();
}

// Relies on formatForSuffix undoing the formatSuffix that setExport stores with; a format for
// which the two disagree would not be remembered.
std::optional<exporting::SoundFormat> PracticeSettings::exportFormat() const
{
    return exporting::formatForSuffix(m_file.value(kExportFormat).toString());
}

void PracticeSettings::setExport(const QString &folder, exporting::SoundFormat format)
{
    m_file.setValue(kExportFolder, folder);
    m_file.setValue(kExportFormat, exporting::formatSuffix(format));
}

// An array that is empty for lack of a key tells ToolWindowPlace::place() to work out a position
// beside the main window itself.
QByteArray PracticeSettings::windowGeometry(const QString &window) const
{
    return m_file.value(geometryKey(window)).toByteArray();
}

// window must be the same text that windowGeometry is given, since it forms the key.
// ToolWindowPlace::keep() calls this on a temporary object, so the geometry reaches the file as
// that object goes.
void PracticeSettings::setWindowGeometry(const QString &window, const QByteArray &geometry)
{
    m_file.setValue(geometryKey(window), geometry);
}

} // namespace keyloft::app
