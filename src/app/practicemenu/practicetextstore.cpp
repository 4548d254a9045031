#include "app/practicemenu/practicetextstore.h"

#include "practice/material/commonwords.h"

#include <QSettings>
#include <algorithm>
#include <array>

namespace keyloft::app {

namespace {

using practice::ContestExchange;
using practice::MaterialKind;

const auto kKind = QStringLiteral("PracticeText/Kind");
const auto kAmount = QStringLiteral("PracticeText/Amount");
const auto kWords = QStringLiteral("PracticeText/Words");
const auto kLessonOnly = QStringLiteral("PracticeText/LessonOnly");
const auto kExchange = QStringLiteral("PracticeText/Exchange");
const auto kOwnCallsigns = QStringLiteral("PracticeText/OwnCallsigns");
const auto kSeed = QStringLiteral("PracticeText/Seed");
const auto kAppend = QStringLiteral("PracticeText/Append");

// The kinds and styles by the names the file keeps, so that it reads plainly.
constexpr std::array<std::pair<MaterialKind, const char *>, 5> kKindNames{{
    {MaterialKind::Words, "words"},
    {MaterialKind::Abbreviations, "abbreviations"},
    {MaterialKind::Callsigns, "callsigns"},
    {MaterialKind::Qso, "qso"},
    {MaterialKind::Contest, "contest"},
}};
constexpr std::array<std::pair<ContestExchange::Style, const char *>, 3> kStyleNames{{
    {ContestExchange::Style::Serial, "serial"},
    {ContestExchange::Style::Zone, "zone"},
    {ContestExchange::Style::State, "state"},
}};

template <typename T, std::size_t N>
T fromName(const std::array<std::pair<T, const char *>, N> &names, const QString &name, T fallback)
{
    for (const auto &[value, text] : names) {
        if (name == QLatin1String(text))
            return value;
    }
    return fallback;
}

template <typename T, std::size_t N>
QString nameOf(const std::array<std::pair<T, const char *>, N> &names, T value)
{
    for (const auto &[entry, text] : names) {
        if (entry == value)
            return QLatin1String(text);
    }
    return {};
}

} // namespace

PracticeTextSettings loadPracticeTextSettings(const QString &path)
{
    const QSettings file(path, QSettings::IniFormat);
    PracticeTextSettings s;
    s.kind = fromName(kKindNames, file.value(kKind).toString(), s.kind);
    const int amount = file.value(kAmount, s.amount).toInt();
    if (amount >= practice::MaterialRequest::kMinAmount &&
        amount <= practice::MaterialRequest::kMaxAmount)
        s.amount = amount;
    const int words = file.value(kWords, s.wordListSize).toInt();
    if (std::ranges::find(practice::CommonWords::kListSizes, words) !=
        practice::CommonWords::kListSizes.end())
        s.wordListSize = words;
    s.lessonOnly = file.value(kLessonOnly, s.lessonOnly).toBool();
    s.contestStyle = fromName(kStyleNames, file.value(kExchange).toString(), s.contestStyle);
    s.ownCallsignsPath = file.value(kOwnCallsigns).toString();
    bool ok = false;
    const uint seed = file.value(kSeed).toUInt(&ok);
    if (ok && seed <= PracticeTextSettings::kMaxSeed)
        s.seed = seed;
    s.append = file.value(kAppend, s.append).toBool();
    return s;
}

void savePracticeTextSettings(const QString &path, const PracticeTextSettings &s)
{
    QSettings file(path, QSettings::IniFormat);
    file.setValue(kKind, nameOf(kKindNames, s.kind));
    file.setValue(kAmount, s.amount);
    file.setValue(kWords, s.wordListSize);
    file.setValue(kLessonOnly, s.lessonOnly);
    file.setValue(kExchange, nameOf(kStyleNames, s.contestStyle));
    file.setValue(kOwnCallsigns, s.ownCallsignsPath);
    file.setValue(kSeed, uint(s.seed));
    file.setValue(kAppend, s.append);
}

} // namespace keyloft::app
