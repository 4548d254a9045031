#pragma once

#include "characterweights.h"

#include <QString>
#include <map>
#include <vector>

namespace keyloft::practice {

class RandomSource;

// The rules of a character drill, one character at a time: which character comes
// next, how an answer is judged, and how the character speed follows the answers.
// Knows no sound and no window; the reaction times are measured by its caller.
class CharacterDrill
{
public:
    static constexpr int kMinWpm = 5;
    static constexpr int kMaxWpm = 60;

    struct Options
    {
        // What may be drawn: capitals, digits and marks (see CourseOrder).
        QString characters;
        // Answers in a drill: it is over after them.
        int length = 50;
        int startWpm = 20;
        // A right answer within this many milliseconds of the character's heard end
        // speeds the drill up by stepUpWpm; a wrong or later one slows it down by
        // stepDownWpm.
        int timeLimitMs = 1500;
        int stepUpWpm = 1;
        int stepDownWpm = 1;
    };

    struct Answer
    {
        char16_t sent = 0;
        char16_t given = 0; // the capital where there is one
        int reactionMs = 0;
        bool right = false;
        bool inTime = false;
        int wpmAfter = 0;
    };

    // How one character fared in the drill.
    struct Tally
    {
        int sent = 0;
        int correct = 0;
        // Key given in its place (a capital where there is one) -> how often.
        std::map<char16_t, int> mistakenFor;
        std::vector<int> reactionsMs;
        // The median of reactionsMs (the lower middle one of an even count); 0 with none.
        int medianReactionMs() const;
    };

    // Draws each character in proportion to its weight in `weights`; a character
    // these carry no weight for (a mark) is drawn at the floor weight. options.length
    // is taken as at least 1 and the speeds are brought into kMinWpm..kMaxWpm.
    CharacterDrill(Options options, const CharacterWeights &weights, RandomSource &random);

    // The next character to sound, drawn once per answer: called again before an
    // answer, it returns the same one.
    char16_t current();
    // The character drawn and not yet answered; 0 for none.
    char16_t drawn() const { return m_current; }
    // Judges the answer to the current character: right when it sounds the same (case
    // aside); a reaction below 0 (a key pressed before the sound had ended) counts as
    // 0. Adapts the speed and moves on. Nothing happens once the drill is over.
    Answer answer(char16_t given, int reactionMs);

    int wpm() const { return m_wpm; }
    int firstWpm() const { return m_firstWpm; }
    int answered() const { return m_answered; }
    int correct() const { return m_correct; }
    int length() const { return m_options.length; }
    bool isOver() const { return m_answered >= m_options.length; }
    const std::map<char16_t, Tally> &tallies() const { return m_tallies; }
    // The median reaction over every answer so far; 0 with none.
    int medianReactionMs() const;

private:
    char16_t draw();

    Options m_options;
    std::vector<std::pair<char16_t, int>> m_weights; // character, weight
    int m_totalWeight = 0;
    RandomSource &m_random;
    char16_t m_current = 0;
    int m_wpm = 0;
    int m_firstWpm = 0;
    int m_answered = 0;
    int m_correct = 0;
    std::map<char16_t, Tally> m_tallies;
    std::vector<int> m_reactionsMs;
};

} // namespace keyloft::practice
