#pragma once

#include <QList>
#include <QStringList>
#include <QStringView>

namespace keyloft::practice {

// Who in a pileup takes a callsign the learner sent as meant for them, as stations on
// the air do.
struct CallsignMatch
{
    enum class Kind
    {
        Exact,   // one caller's callsign: it answers
        Near,    // nearest by edit distance to one caller alone: it answers, with its call
        Partial, // a part of some callsigns ("?" stands for any letters): they call again
        Unclear, // near nobody: the nearest caller asks "?"
        Nobody,  // nobody is calling
    };

    Kind kind = Kind::Nobody;
    // Indices into the calls: the one for Exact, Near and Unclear, each for Partial.
    QList<int> callers;
};

// The number of letters to insert, delete or change to make one text the other
// (Levenshtein), case counted.
int editDistance(QStringView a, QStringView b);

// The edits a callsign sent may be off by and still be taken by its nearest caller:
// one, two for callsigns of seven characters or more.
int nearEdits(QStringView call);

// How the callers with these callsigns (capitals) take `sent`: its blanks trimmed and
// its letters in any case. Near needs the nearest to be alone at its distance; a
// sent text with "?" is never taken as Near.
CallsignMatch matchCallsign(QStringView sent, const QStringList &calls);

} // namespace keyloft::practice
