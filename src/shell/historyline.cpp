#include "shell/historyline.h"

#include <QList>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>
#include <utility>

namespace keyloft::shell {

namespace {

constexpr QByteArrayView kRecordWord("check");
constexpr QByteArrayView kEndWord("end");
// Before the end word, the band's noise: this word and the ratio in decibels.
constexpr QByteArrayView kSnrWord("snr");
constexpr QByteArrayView kStoppedWord("stopped");
constexpr int kMaxSnrTenths = 999;

struct KindName
{
    HistoryRecord::RunKind kind;
    QByteArrayView name;
};
constexpr std::array<KindName, 12> kKindNames{{
    {HistoryRecord::RunKind::Letters, "letters"},
    {HistoryRecord::RunKind::Numbers, "numbers"},
    {HistoryRecord::RunKind::Mixed, "mixed"},
    {HistoryRecord::RunKind::Text, "text"},
    {HistoryRecord::RunKind::Course, "course"},
    {HistoryRecord::RunKind::Drill, "drill"},
    {HistoryRecord::RunKind::Words, "words"},
    {HistoryRecord::RunKind::Abbreviations, "abbreviations"},
    {HistoryRecord::RunKind::Callsigns, "callsigns"},
    {HistoryRecord::RunKind::Qso, "qso"},
    {HistoryRecord::RunKind::Contest, "contest"},
    {HistoryRecord::RunKind::Race, "race"},
}};
// The course's fields after its kind: lesson, character speed, effective speed.
constexpr qsizetype kCourseFields = 3;
// The drill's fields after its kind: first and last character speed.
constexpr qsizetype kDrillFields = 2;
// A race's callsign field: SENT:TYPED:WPM:REACTION:REPEATS:POINTS.
constexpr qsizetype kRaceCallsignParts = 6;

bool isCodePoint(char32_t code)
{
    return code > 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
}

QList<QByteArrayView> split(QByteArrayView text, char separator)
{
    QList<QByteArrayView> parts;
    for (;;) {
        const qsizetype at = text.indexOf(separator);
        if (at < 0)
            break;
        parts.append(text.first(at));
        text = text.sliced(at + 1);
    }
    parts.append(text);
    return parts;
}

// --- Reading: every parser takes the whole field and accepts only the canonical form,
// so that a line has one way of being valid and a cut-off field never passes.

std::optional<int> parseCount(QByteArrayView field)
{
    if (field.isEmpty() || field.size() > 10 || (field.size() > 1 && field.front() == '0'))
        return std::nullopt;
    qint64 value = 0;
    for (const char c : field) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(value);
}

std::optional<char32_t> parseCode(QByteArrayView field)
{
    if (field.size() < 4 || field.size() > 6 || (field.size() > 4 && field.front() == '0'))
        return std::nullopt;
    char32_t value = 0;
    for (const char c : field) {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return std::nullopt;
        value = value * 16 + char32_t(digit);
    }
    if (!isCodePoint(value))
        return std::nullopt;
    return value;
}

int digitsAt(QByteArrayView text, qsizetype pos, qsizetype count)
{
    int value = 0;
    for (qsizetype i = pos; i < pos + count; ++i) {
        const char c = text.at(i);
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

std::optional<QDateTime> parseTime(QByteArrayView field)
{
    // YYYY-MM-DDTHH:MM:SSZ
    if (field.size() != 20 || field.at(4) != '-' || field.at(7) != '-' || field.at(10) != 'T' ||
        field.at(13) != ':' || field.at(16) != ':' || field.at(19) != 'Z')
        return std::nullopt;
    // A field that is no digits reads as -1, which no date or time takes (nor year 0).
    const QDate date(digitsAt(field, 0, 4), digitsAt(field, 5, 2), digitsAt(field, 8, 2));
    const QTime time(digitsAt(field, 11, 2), digitsAt(field, 14, 2), digitsAt(field, 17, 2));
    if (date.year() < 1 || !date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time, Qt::UTC);
}

std::optional<HistoryRecord::RunKind> parseKind(QByteArrayView field)
{
    for (const KindName &entry : kKindNames) {
        if (field == entry.name)
            return entry.kind;
    }
    return std::nullopt;
}

// CODE:SENT:CORRECT:MISSED[:CODE=COUNT]..., in a drill record followed by /REACTION.
bool parseCharacter(QByteArrayView field, bool drill, char32_t &code, CharacterCounts &counts)
{
    if (drill) {
        // Elsewhere a '/' is no part of any field, and fails it.
        const qsizetype slash = field.lastIndexOf('/');
        if (slash < 0)
            return false;
        counts.reactionMs = parseCount(field.sliced(slash + 1));
        if (!counts.reactionMs)
            return false;
        field = field.first(slash);
    }
    const QList<QByteArrayView> parts = split(field, ':');
    if (parts.size() < 4)
        return false;
    const auto c = parseCode(parts[0]);
    const auto sent = parseCount(parts[1]);
    const auto correct = parseCount(parts[2]);
    const auto missed = parseCount(parts[3]);
    if (!c || !sent || !correct || !missed)
        return false;
    code = *c;
    counts.sent = *sent;
    counts.correct = *correct;
    counts.missed = *missed;
    for (qsizetype i = 4; i < parts.size(); ++i) {
        const qsizetype eq = parts[i].indexOf('=');
        if (eq < 0)
            return false;
        const auto written = parseCode(parts[i].first(eq));
        const auto count = parseCount(parts[i].sliced(eq + 1));
        // In ascending order, which also keeps a code from appearing twice.
        if (!written || !count ||
            (!counts.mistakenFor.empty() && *written <= counts.mistakenFor.rbegin()->first))
            return false;
        counts.mistakenFor.emplace(*written, *count);
    }
    return true;
}

// Capitals, digits and "/": what a callsign is made of, and all a race's answer keeps.
bool isCallsignText(QByteArrayView text)
{
    return std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/';
    });
}

// SENT:TYPED:WPM:REACTION:REPEATS:POINTS, TYPED empty when nothing was typed.
std::optional<RaceCallsign> parseRaceCallsign(QByteArrayView field)
{
    const QList<QByteArrayView> parts = split(field, ':');
    if (parts.size() != kRaceCallsignParts || parts[0].isEmpty() || !isCallsignText(parts[0]) ||
        !isCallsignText(parts[1]))
        return std::nullopt;
    const auto wpm = parseCount(parts[2]);
    const auto reaction = parseCount(parts[3]);
    const auto repeats = parseCount(parts[4]);
    const auto points = parseCount(parts[5]);
    if (!wpm || !reaction || !repeats || *repeats > 1 || !points)
        return std::nullopt;
    return RaceCallsign{QString::fromLatin1(parts[0]),
                        QString::fromLatin1(parts[1]),
                        *wpm,
                        *reaction,
                        *repeats == 1,
                        *points};
}

// A ratio in decibels with at most one decimal: 10, -3.5, 0.5; no sign on 0, no
// leading zeros, no ".0". In tenths of a decibel.
std::optional<int> parseSnr(QByteArrayView field)
{
    const bool negative = field.startsWith('-');
    if (negative)
        field = field.sliced(1);
    int tenths = 0;
    const qsizetype dot = field.indexOf('.');
    const QByteArrayView whole = dot < 0 ? field : field.first(dot);
    const auto units = parseCount(whole);
    if (!units)
        return std::nullopt;
    tenths = *units * 10;
    if (dot >= 0) {
        const QByteArrayView decimal = field.sliced(dot + 1);
        if (decimal.size() != 1 || decimal.at(0) < '1' || decimal.at(0) > '9')
            return std::nullopt;
        tenths += decimal.at(0) - '0';
    }
    if (tenths > kMaxSnrTenths || (negative && tenths == 0))
        return std::nullopt;
    return negative ? -tenths : tenths;
}

QByteArray snrText(int tenths)
{
    QByteArray text = tenths < 0 ? QByteArray("-") : QByteArray();
    const int magnitude = std::abs(tenths);
    text += QByteArray::number(magnitude / 10);
    if (magnitude % 10 != 0)
        text += '.' + QByteArray::number(magnitude % 10);
    return text;
}

// --- Writing.

QByteArray twoDigits(int value)
{
    return QByteArray::number(value).rightJustified(2, '0');
}

// YYYY-MM-DDTHH:MM:SSZ, built by hand: no locale or calendar can change it.
QByteArray timeText(const QDateTime &time)
{
    const QDateTime utc = time.toUTC();
    const QDate date = utc.date();
    const QTime clock = utc.time();
    return QByteArray::number(date.year()).rightJustified(4, '0') + '-' + twoDigits(date.month()) +
           '-' + twoDigits(date.day()) + 'T' + twoDigits(clock.hour()) + ':' +
           twoDigits(clock.minute()) + ':' + twoDigits(clock.second()) + 'Z';
}

QByteArray codeText(char32_t code)
{
    return QByteArray::number(uint(code), 16).toUpper().rightJustified(4, '0');
}

bool countsAddUp(const CharacterCounts &counts)
{
    if (counts.sent < 1 || counts.correct < 0 || counts.missed < 0)
        return false;
    qint64 total = qint64(counts.correct) + counts.missed;
    for (const auto &[written, count] : counts.mistakenFor) {
        if (!isCodePoint(written) || count < 1)
            return false;
        total += count;
    }
    return total == counts.sent;
}

} // namespace

// The first version of the format that holds the record: course records came with
// version 2, drill records (and the reaction times of their characters) with 3, the
// kinds of the practice material and the signal-to-noise ratio heard at with 4, and
// lessons stopped early with 5, callsign races with 6.
int historyVersionNeeded(const HistoryRecord &record)
{
    if (record.kind == HistoryRecord::RunKind::Race)
        return 6;
    if (record.course && record.course->stopped)
        return 5;
    if (record.snrTenthsDb)
        return 4;
    switch (record.kind) {
    case HistoryRecord::RunKind::Words:
    case HistoryRecord::RunKind::Abbreviations:
    case HistoryRecord::RunKind::Callsigns:
    case HistoryRecord::RunKind::Qso:
    case HistoryRecord::RunKind::Contest:
        return 4;
    default:
        break;
    }
    if (record.drill)
        return 3;
    if (record.course)
        return 2;
    return 1;
}

std::optional<int> parseHistoryCount(QByteArrayView field)
{
    return parseCount(field);
}

std::optional<HistoryRecord> parseHistoryLine(QByteArrayView line)
{
    QList<QByteArrayView> fields = split(line, ' ');
    if (fields.size() < 7 || fields.front() != kRecordWord || fields.back() != kEndWord)
        return std::nullopt;
    HistoryRecord record;
    // A lesson stopped early says so just before the end word.
    bool stopped = false;
    if (fields.size() >= 8 && fields.at(fields.size() - 2) == kStoppedWord) {
        stopped = true;
        fields.remove(fields.size() - 2);
    }
    // The band's noise, when there was some, stands before that.
    if (fields.size() >= 9 && fields.at(fields.size() - 3) == kSnrWord) {
        record.snrTenthsDb = parseSnr(fields.at(fields.size() - 2));
        if (!record.snrTenthsDb)
            return std::nullopt;
        fields.remove(fields.size() - 3, 2);
    }
    const auto time = parseTime(fields[1]);
    const auto kind = parseKind(fields[2]);
    if (!time || !kind)
        return std::nullopt;
    // A course record has its lesson and speeds after its kind; the rest follows as in
    // any other record.
    qsizetype at = 3;
    if (*kind == HistoryRecord::RunKind::Course) {
        if (fields.size() < 7 + kCourseFields)
            return std::nullopt;
        const auto lesson = parseCount(fields[3]);
        const auto characterWpm = parseCount(fields[4]);
        const auto effectiveWpm = parseCount(fields[5]);
        if (!lesson || !characterWpm || !effectiveWpm)
            return std::nullopt;
        record.course = CourseLessonFields{*lesson, *characterWpm, *effectiveWpm, stopped};
        at += kCourseFields;
    } else if (stopped) {
        return std::nullopt;
    } else if (*kind == HistoryRecord::RunKind::Drill) {
        if (fields.size() < 7 + kDrillFields)
            return std::nullopt;
        const auto firstWpm = parseCount(fields[3]);
        const auto lastWpm = parseCount(fields[4]);
        if (!firstWpm || !lastWpm)
            return std::nullopt;
        record.drill = DrillFields{*firstWpm, *lastWpm};
        at += kDrillFields;
    } else if (*kind == HistoryRecord::RunKind::Race) {
        // The number of callsigns, then each of them.
        const auto callsigns = parseCount(fields[3]);
        if (!callsigns || *callsigns < 1 || fields.size() < 7 + 1 + qsizetype(*callsigns))
            return std::nullopt;
        for (qsizetype i = 4; i < 4 + *callsigns; ++i) {
            const auto callsign = parseRaceCallsign(fields[i]);
            if (!callsign)
                return std::nullopt;
            record.race.append(*callsign);
        }
        at += 1 + *callsigns;
    }
    const auto sent = parseCount(fields[at]);
    const auto correct = parseCount(fields[at + 1]);
    const auto extra = parseCount(fields[at + 2]);
    if (!sent || !correct || !extra)
        return std::nullopt;
    record.time = *time;
    record.kind = *kind;
    record.sent = *sent;
    record.correct = *correct;
    record.extra = *extra;
    for (qsizetype i = at + 3; i + 1 < fields.size(); ++i) {
        char32_t code = 0;
        CharacterCounts counts;
        if (!parseCharacter(fields[i], record.drill.has_value(), code, counts) ||
            (!record.characters.empty() && code <= record.characters.rbegin()->first))
            return std::nullopt;
        record.characters.emplace(code, std::move(counts));
    }
    if (!isStorable(record))
        return std::nullopt;
    return record;
}

bool isStorable(const HistoryRecord &record)
{
    if (!record.time.isValid() || record.sent < 0 || record.correct < 0 || record.extra < 0 ||
        record.correct > record.sent)
        return false;
    const int year = record.time.toUTC().date().year();
    if (year < 1 || year > 9999)
        return false;
    // Course records, and only they, say which lesson at which speeds; drill records,
    // and only they, their speeds and the reaction time of each character.
    if ((record.kind == HistoryRecord::RunKind::Course) != record.course.has_value() ||
        (record.kind == HistoryRecord::RunKind::Drill) != record.drill.has_value())
        return false;
    if (record.course && (record.course->lesson < 1 || record.course->characterWpm < 1 ||
                          record.course->effectiveWpm < 1 ||
                          record.course->effectiveWpm > record.course->characterWpm))
        return false;
    if (record.drill && (record.drill->firstWpm < 1 || record.drill->lastWpm < 1))
        return false;
    // Race records, and only they, hold their callsigns; the characters sent are
    // exactly theirs.
    if ((record.kind == HistoryRecord::RunKind::Race) != !record.race.isEmpty())
        return false;
    std::map<char32_t, qint64> raceSent;
    for (const RaceCallsign &callsign : record.race) {
        if (callsign.sent.isEmpty() || !isCallsignText(callsign.sent.toLatin1()) ||
            !isCallsignText(callsign.typed.toLatin1()) || callsign.wpm < 1 ||
            callsign.reactionMs < 0 || callsign.points < 0)
            return false;
        for (const QChar ch : callsign.sent)
            ++raceSent[ch.unicode()];
    }
    if (!record.race.isEmpty()) {
        if (raceSent.size() != record.characters.size())
            return false;
        for (const auto &[code, counts] : record.characters) {
            const auto found = raceSent.find(code);
            if (found == raceSent.end() || found->second != counts.sent)
                return false;
        }
    }
    if (record.snrTenthsDb && std::abs(*record.snrTenthsDb) > kMaxSnrTenths)
        return false;
    qint64 sent = 0;
    qint64 correct = 0;
    for (const auto &[code, counts] : record.characters) {
        if (!isCodePoint(code) || !countsAddUp(counts) ||
            counts.reactionMs.has_value() != record.drill.has_value() ||
            counts.reactionMs.value_or(0) < 0)
            return false;
        sent += counts.sent;
        correct += counts.correct;
    }
    return sent == record.sent && correct == record.correct;
}

QByteArray historyLine(const HistoryRecord &record)
{
    QByteArray line = kRecordWord.toByteArray();
    line += ' ';
    line += timeText(record.time);
    for (const KindName &entry : kKindNames) {
        if (entry.kind == record.kind)
            line += ' ' + entry.name.toByteArray();
    }
    if (record.course) {
        line += ' ' + QByteArray::number(record.course->lesson);
        line += ' ' + QByteArray::number(record.course->characterWpm);
        line += ' ' + QByteArray::number(record.course->effectiveWpm);
    }
    if (record.drill) {
        line += ' ' + QByteArray::number(record.drill->firstWpm);
        line += ' ' + QByteArray::number(record.drill->lastWpm);
    }
    if (!record.race.isEmpty()) {
        line += ' ' + QByteArray::number(record.race.size());
        for (const RaceCallsign &callsign : record.race) {
            line += ' ' + callsign.sent.toLatin1() + ':' + callsign.typed.toLatin1();
            line += ':' + QByteArray::number(callsign.wpm);
            line += ':' + QByteArray::number(callsign.reactionMs);
            line += ':' + QByteArray::number(callsign.repeated ? 1 : 0);
            line += ':' + QByteArray::number(callsign.points);
        }
    }
    line += ' ' + QByteArray::number(record.sent);
    line += ' ' + QByteArray::number(record.correct);
    line += ' ' + QByteArray::number(record.extra);
    for (const auto &[code, counts] : record.characters) {
        line += ' ' + codeText(code);
        line += ':' + QByteArray::number(counts.sent);
        line += ':' + QByteArray::number(counts.correct);
        line += ':' + QByteArray::number(counts.missed);
        for (const auto &[written, count] : counts.mistakenFor)
            line += ':' + codeText(written) + '=' + QByteArray::number(count);
        if (counts.reactionMs)
            line += '/' + QByteArray::number(*counts.reactionMs);
    }
    if (record.snrTenthsDb)
        line += ' ' + kSnrWord.toByteArray() + ' ' + snrText(*record.snrTenthsDb);
    if (record.course && record.course->stopped)
        line += ' ' + kStoppedWord.toByteArray();
    line += ' ' + kEndWord.toByteArray() + '\n';
    return line;
}

} // namespace keyloft::shell
