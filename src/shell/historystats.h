#pragma once

#include "scoring/copyscore.h"
#include "shell/historyrecord.h"

#include <QDateTime>
#include <QList>
#include <map>

namespace keyloft::shell {

// What the Statistics window shows, computed from the history's records (oldest first,
// as loadHistory returns them). Filter the list first for one kind of run.

// One character's counts summed over a number of checks.
struct CharacterAccuracy
{
    char32_t character = 0;
    qint64 sent = 0;
    qint64 correct = 0;
    qint64 missed = 0;
    // Character written in its place -> how often.
    std::map<char32_t, qint64> mistakenFor;

    // Times not copied right: missed or mistaken.
    qint64 errors() const { return sent - correct; }
    // correct / sent, 0 to 1 (1 when never sent).
    double accuracy() const { return sent > 0 ? double(correct) / double(sent) : 1.0; }
    // errors / sent, 0 to 1: what the adaptive practice weights by.
    double errorRate() const { return 1.0 - accuracy(); }

    friend bool operator==(const CharacterAccuracy &, const CharacterAccuracy &) = default;
};

// Per character over the last `lastChecks` records (all of them when negative or more
// than there are), most missed first: by error rate, then by number of errors, then
// by code. Characters never sent in those checks are left out.
QList<CharacterAccuracy> characterAccuracy(const QList<HistoryRecord> &records,
                                           qsizetype lastChecks = -1);

// One check's overall result, for a chart of accuracy over time.
struct CheckAccuracy
{
    QDateTime time;
    HistoryRecord::RunKind kind = HistoryRecord::RunKind::Letters;
    int sent = 0;
    int correct = 0;
    int extra = 0;

    // The check's score, 0 to 100 (see scoring::copyScorePercent).
    double percent() const { return scoring::copyScorePercent(correct, sent, extra); }

    friend bool operator==(const CheckAccuracy &, const CheckAccuracy &) = default;
};

// Every check's accuracy in the order of the records (the order they were made in).
QList<CheckAccuracy> accuracyOverTime(const QList<HistoryRecord> &records);

// How much was copied right at one signal-to-noise ratio, over every check made at it.
struct SnrAccuracy
{
    int snrTenthsDb = 0;
    qint64 sent = 0;
    qint64 correct = 0;
    qint64 extra = 0;
    int checks = 0;

    double snrDb() const { return snrTenthsDb / 10.0; }
    // The score of all those checks taken as one copy, 0 to 100 (see
    // scoring::copyScorePercent).
    double percent() const { return scoring::copyScorePercent(correct, sent, extra); }

    friend bool operator==(const SnrAccuracy &, const SnrAccuracy &) = default;
};

// The accuracy at each ratio the checks were heard at, lowest ratio first: the
// learner's curve of how far down into the noise they copy. Checks heard without
// noise, and those of nothing sent, are left out.
QList<SnrAccuracy> accuracyBySnr(const QList<HistoryRecord> &records);

// How quickly one character was answered in the character drills.
struct CharacterReaction
{
    char32_t character = 0;
    // Times it was sounded in the drills.
    qint64 sent = 0;
    // Milliseconds from the end of its sound to the answer (see reactionTimes()).
    int medianMs = 0;

    friend bool operator==(const CharacterReaction &, const CharacterReaction &) = default;
};

// Per character over the drill records: the median of the medians the records hold,
// each record's counted as often as the character was sounded in that drill (the mean
// of the two middle ones, rounded half up, when the count is even). A drill stores only
// its median, so this is the closest the history comes to the median of all answers.
// Slowest first, then by code; characters of no drill are left out.
QList<CharacterReaction> reactionTimes(const QList<HistoryRecord> &records);

} // namespace keyloft::shell
