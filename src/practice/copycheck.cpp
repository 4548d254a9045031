#include "copycheck.h"

#include "copyalignment.h"
#include "runrecord.h"

#include <QChar>
#include <string>

namespace keyloft::practice {

namespace {

// A text as the alignment compares it: one symbol per character, case folded, each run
// of whitespace one break, none at either end; with each symbol's character as written
// and where it starts.
struct Symbols
{
    std::u32string folded;
    std::u32string original;
    std::vector<qsizetype> positions;
};

Symbols symbolsOf(QStringView text)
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
        if (breakPending && !symbols.folded.empty()) {
            symbols.folded += U' ';
            symbols.original += U' ';
            symbols.positions.push_back(breakStart);
        }
        breakPending = false;
        symbols.folded += QChar::toCaseFolded(ch);
        symbols.original += ch;
        symbols.positions.push_back(start);
    }
    return symbols;
}

} // namespace

double CheckResult::percentCorrect() const
{
    return charactersSent > 0 ? 100.0 * charactersCorrect / charactersSent : 0.0;
}

CheckResult checkCopy(QStringView sent, QStringView copy)
{
    const Symbols sentSymbols = symbolsOf(sent);
    const Symbols copySymbols = symbolsOf(copy);
    const std::vector<AlignStep> alignment = alignCopy(sentSymbols.folded, copySymbols.folded);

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
        }
        switch (align) {
        case AlignStep::Pair:
            step.op = sentSymbols.folded[i] == copySymbols.folded[j] ? CheckStep::Op::Correct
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

CheckResult checkCopy(const RunRecord &record, QStringView copy)
{
    return checkCopy(QStringView(record.text()), copy);
}

} // namespace keyloft::practice
