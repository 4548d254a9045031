#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <map>
#include <optional>

namespace keyloft::shell {

// How one character fared in one check. sent == correct + missed + the sum of
// mistakenFor's counts.
struct CharacterCounts
{
    int sent = 0;
    int correct = 0;
    int missed = 0;
    // Character written in its place (a Unicode code point) -> how often.
    std::map<char32_t, int> mistakenFor;
    // Drill records only: the median time from the moment the character's sound was
    // heard to end to the learner's answer, over all its answers, in milliseconds (at
    // least 0).
    std::optional<int> reactionMs;

    friend bool operator==(const CharacterCounts &, const CharacterCounts &) = default;
};

// Which lesson of the course a checked copy was of, how fast it sounded, and whether
// it was stopped before its time was up.
struct CourseLessonFields
{
    int lesson = 1;       // at least 1
    int characterWpm = 0; // at least 1
    int effectiveWpm = 0; // 1 to characterWpm
    // Stopped by the learner before the lesson's end: no pass, and no lesson taken.
    bool stopped = false;

    friend bool operator==(const CourseLessonFields &, const CourseLessonFields &) = default;
};

// How fast a character drill sounded: its character speed at the start and at the end
// (the speed adapts to the answers).
struct DrillFields
{
    int firstWpm = 0; // at least 1
    int lastWpm = 0;  // at least 1

    friend bool operator==(const DrillFields &, const DrillFields &) = default;
};

// One callsign of a callsign race: what was sent and typed, how fast, how soon after
// its sound ended Enter came, whether it was heard twice, and its points.
struct RaceCallsign
{
    QString sent;  // capitals, digits and "/", not empty
    QString typed; // the same characters, empty when nothing was typed
    int wpm = 0;   // at least 1
    int reactionMs = 0;
    bool repeated = false;
    int points = 0;

    friend bool operator==(const RaceCallsign &, const RaceCallsign &) = default;
};

// One check of a copy, as the statistics history keeps it (see historyfile.h for how
// it is stored and what makes one valid).
struct HistoryRecord
{
    enum class RunKind
    {
        Letters,
        Numbers,
        Mixed,
        Text,
        Course, // a lesson of the course; `course` says which
        Drill,  // a character drill: one character at a time, each answered by a key
        // Text runs of the practice material, sent as the Practice Text window wrote it.
        Words,         // common words
        Abbreviations, // abbreviations and Q codes
        Callsigns,
        Qso,     // the overs of contacts
        Contest, // contest exchanges
        Race     // a callsign race; `race` holds its callsigns
    };

    // When the check was made; stored in UTC to the second.
    QDateTime time;
    RunKind kind = RunKind::Letters;
    // Characters sent (word breaks not counted), of those copied right, and characters
    // written with nothing sent for them.
    int sent = 0;
    int correct = 0;
    int extra = 0;
    // Per character sent (a Unicode code point; the capital where there is one).
    std::map<char32_t, CharacterCounts> characters;
    // Set for Course records and only for them.
    std::optional<CourseLessonFields> course;
    // Set for Drill records and only for them.
    std::optional<DrillFields> drill;
    // Race records only: each callsign, in the order sent (at least one).
    QList<RaceCallsign> race;
    // The signal-to-noise ratio of the band's noise the run was heard through, in
    // tenths of a decibel (-35 for -3.5 dB), -999 to 999; none without noise.
    std::optional<int> snrTenthsDb;

    friend bool operator==(const HistoryRecord &, const HistoryRecord &) = default;
};

} // namespace keyloft::shell
