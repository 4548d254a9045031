#pragma once

#include <QStringView>
#include <map>
#include <vector>

namespace keyloft::practice {

class RunRecord;

// One step of a checked copy, in the order of the text.
struct CheckStep
{
    enum class Op
    {
        Correct, // sent and written alike: case aside, or of the same sound
        Wrong,   // sent, and another character written in its place
        Missed,  // sent, and nothing written for it
        Extra,   // written, and nothing sent for it
    };

    Op op = Op::Correct;
    // The character as sent, U' ' for a word break; 0 for Extra.
    char32_t sent = 0;
    // The character as written (its case kept), U' ' for a word break; 0 for Missed.
    char32_t written = 0;
    // Where the sent character is in the sent text (RunRecord::text()); -1 for Extra.
    qsizetype sentPos = -1;
    // Where the written character starts in the copy, in UTF-16 code units (a word
    // break: where its run of whitespace starts); -1 for Missed.
    qsizetype writtenPos = -1;
    // The written character is the one of the step before: one character written for
    // a joined sign ("+" for the A and R of "!ar"), paired with each character sent.
    bool continuesSign = false;

    bool isWordBreak() const { return sent == U' ' || written == U' '; }
};

// How one sent character fared in a check. sent == correct + missed + the sum of
// mistakenFor's counts.
struct CharacterTally
{
    int sent = 0;
    int correct = 0;
    int missed = 0;
    // What was written instead (in capitals where the character has one) and how often.
    std::map<char32_t, int> mistakenFor;

    friend bool operator==(const CharacterTally &, const CharacterTally &) = default;
};

// A copy checked against what was sent. Word breaks anchor the alignment and appear
// among the steps, but are no characters: the counts, the percentage and the table
// leave them out.
struct CheckResult
{
    std::vector<CheckStep> steps;
    // Characters sent (word breaks not counted) and of those copied right.
    int charactersSent = 0;
    int charactersCorrect = 0;
    // Characters written with nothing sent for them.
    int charactersExtra = 0;
    // Per character sent, keyed by its capital.
    std::map<char32_t, CharacterTally> characters;

    // The copy's score, 0 to 100: the characters copied right as a share of those sent
    // and those written extra (see scoring::copyScorePercent); 0 when nothing was sent
    // or written.
    double scorePercent() const;
    // True when the copy held no character at all (empty, or only whitespace).
    bool nothingWritten() const;
};

// Checks a copy (what the student typed or pasted, any text) against the characters
// sent. What counts is what the student could hear: case does not count, accented
// letters included (é copies É), and characters of one Morse code are alike (Á copies
// Å; see soundKey). Whitespace in the
// copy, of any kind and length, is one word break, as a blank in sent is; breaks at
// either end do not count. The alignment (see alignCopy) pairs each written character
// with a sent one where it can, so a missed or extra character does not shift every
// later one; a group not copied at all is missed, character by character.
CheckResult checkCopy(QStringView sent, QStringView copy);
// The same against a run's record, where a joined sign (characters sent with no gap
// between them, "!ar" in a Text run) is right in either written form: its characters
// ("AR"), or the one character of its sound ("+"; see signElements). A character is
// read as a sign only when no character of its sound was sent on its own in the run,
// and a sound sent joined in two ways is read as the first.
CheckResult checkCopy(const RunRecord &record, QStringView copy);

} // namespace keyloft::practice
