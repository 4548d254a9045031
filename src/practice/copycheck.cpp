#include "copycheck.h"

#include "copyalignment.h"
#include "keying/codetable.h"
#include "runrecord.h"
#include "scoring/copyscore.h"
#include "soundalike.h"

#include <QChar>
#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>

namespace keyloft::practice {

namespace {

// The joined signs of a run ("!ar" sends A and R as one sign, .-.-.): by the sign's
// dots and dashes, the keys of the characters sent for it (the first sign of a sound).
// Also the sounds of the characters sent on their own: a written character of such a
// sound stands for that character, never for a sign.
struct JoinedSigns
{
    std::map<std::string, std::u32string, std::less<>> keysBySound;
    std::set<std::string, std::less<>> singleSounds;

    // The keys a written character stands for as a whole sign; empty for none.
    std::u32string_view keysOf(char32_t written) const
    {
        const std::string_view sound = signElements(written);
        if (sound.empty() || singleSounds.contains(sound))
            return {};
        const auto sign = keysBySound.find(sound);
        return sign != keysBySound.end() ? std::u32string_view(sign->second)
                                         : std::u32string_view();
    }
};

JoinedSigns joinedSigns(const RunRecord &record)
{
    JoinedSigns signs;
    const QString &text = record.text();
    std::string sound;
    std::u32string keys;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t code = text.at(i).unicode();
        if (code == u' ')
            continue;
        sound += keying::lookupMorse(code).elements;
        keys += soundKey(code);
        if (record.joinsNext(i))
            continue;
        if (keys.size() > 1)
            signs.keysBySound.emplace(sound, keys);
        else
            signs.singleSounds.insert(sound);
        sound.clear();
        keys.clear();
    }
    return signs;
}

// A text as the alignment compares it: one symbol per character, its sound key (see
// soundKey), each run of whitespace one break, none at either end; with each symbol's
// character as written and where it starts. A written character that stands for a
// joined sign of the run is the keys of its characters, one symbol each.
struct Symbols
{
    std::u32string keys;
    std::u32string original;
    std::vector<qsizetype> positions;
    // True where the symbol is the written character of the one before (a sign).
    std::vector<bool> continued;

    void append(char32_t key, char32_t ch, qsizetype position, bool continuing)
    {
        keys += key;
        original += ch;
        positions.push_back(position);
        continued.push_back(continuing);
    }
};

Symbols symbolsOf(QStringView text, const JoinedSigns &signs = {})
{
    Symbols symbols;
    bool breakPending = false;
    qsizetype breakStart = 0;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype start = i;
        char32_t ch = text.at(i).unicode();
        ++i;
        if (QChar::isHighSurrogate(ch) && i < text.size() && text.at(i).isLowSurrogate()) {
            ch = QChar::surrogateToUcs4(char16_t(ch), text.at(i).unicode());
            ++i;
        }
        if (QChar::isSpace(ch)) {
            if (!breakPending)
                breakStart = start;
            breakPending = true;
            continue;
        }
        if (breakPending && !symbols.keys.empty())
            symbols.append(U' ', U' ', breakStart, false);
        breakPending = false;
        const std::u32string_view sign = signs.keysOf(ch);
        if (sign.empty()) {
            symbols.append(soundKey(ch), ch, start, false);
            continue;
        }
        for (std::size_t k = 0; k < sign.size(); ++k)
            symbols.append(sign[k], ch, start, k > 0);
    }
    return symbols;
}

CheckResult check(QStringView sent, QStringView copy, const JoinedSigns &signs)
{
    const Symbols sentSymbols = symbolsOf(sent);
    const Symbols copySymbols = symbolsOf(copy, signs);
    const std::vector<AlignStep> alignment = alignCopy(sentSymbols.keys, copySymbols.keys);

    CheckResult result;
    result.steps.reserve(alignment.size());
    std::size_t i = 0;
    std::size_t j = 0;
    for (const AlignStep align : alignment) {
        CheckStep step;
        if (align != AlignStep::Extra) {
            step.sent = sentSymbols.original[i];
            step.sentPos = sentSymbols.positions[i];
        }
        if (align != AlignStep::Missed) {
            step.written = copySymbols.original[j];
            step.writtenPos = copySymbols.positions[j];
            step.continuesSign = copySymbols.continued[j];
        }
        switch (align) {
        case AlignStep::Pair:
            step.op = sentSymbols.keys[i] == copySymbols.keys[j] ? CheckStep::Op::Correct
                                                                 : CheckStep::Op::Wrong;
            ++i;
            ++j;
            break;
        case AlignStep::Missed:
            step.op = CheckStep::Op::Missed;
            ++i;
            break;
        case AlignStep::Extra:
            step.op = CheckStep::Op::Extra;
            ++j;
            break;
        }
        result.steps.push_back(step);

        if (step.isWordBreak())
            continue;
        if (step.op == CheckStep::Op::Extra) {
            // One written character, however many symbols its sign made.
            if (!step.continuesSign)
                ++result.charactersExtra;
            continue;
        }
        CharacterTally &tally = result.characters[QChar::toUpper(step.sent)];
        ++tally.sent;
        ++result.charactersSent;
        switch (step.op) {
        case CheckStep::Op::Correct:
            ++tally.correct;
            ++result.charactersCorrect;
            break;
        case CheckStep::Op::Wrong:
            ++tally.mistakenFor[QChar::toUpper(step.written)];
            break;
        case CheckStep::Op::Missed:
            ++tally.missed;
            break;
        case CheckStep::Op::Extra:
            break;
        }
    }
    return result;
}

} // namespace

double CheckResult::scorePercent() const
{
    return scoring::copyScorePercent(charactersCorrect, charactersSent, charactersExtra);
}

bool CheckResult::nothingWritten() const
{
    return std::none_of(steps.begin(), steps.end(),
                        [](const CheckStep &step) { return step.written != 0; });
}

CheckResult checkCopy(QStringView sent, QStringView copy)
{
    return check(sent, copy, {});
}

CheckResult checkCopy(const RunRecord &record, QStringView copy)
{
    return check(QStringView(record.text()), copy, joinedSigns(record));
}

} // namespace keyloft::practice
