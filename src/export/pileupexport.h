#pragma once

#include "keying/bandconditions.h"
#include "practice/pileup/pileupdraw.h"
#include "soundexport.h"

#include <QString>
#include <optional>

namespace keyloft::practice {
class Pileup;
}

namespace keyloft::exporting {

// A pileup taken away from the computer: the learner's CQ, then every caller calling
// until it gives up, unanswered; beside it, a text of who called.
struct PileupExportOptions
{
    // Every caller comes at once after the CQ: the activity is not used.
    practice::PileupSettings settings;
    // The band over the callers; its fist is not used (each caller has its own).
    keying::BandConditions conditions;
    // The file's format; when none, the one the path's suffix names.
    std::optional<SoundFormat> format;
};

// The text beside a sound file: its name with the suffix .txt (pileup.ogg: pileup.txt).
QString pileupTextPath(const QString &soundPath);

// Plays the export's pileup on its time line: the CQ at its start, every caller
// after it, nothing answered. Everything it sends is in pileup.sent() afterwards.
void playUnanswered(practice::Pileup &pileup);

// One line for each caller, in the order they first called, after a line that names
// the columns, tab between them: the callsign, what it sent each time it called, its
// pitch offset in hertz, its speed in words per minute, its level in decibels, when it
// first called in seconds, and how many times it called.
QString callerText(const practice::Pileup &pileup);

// Writes the pileup of options.settings.callers callers into a sound file at path and
// its caller text beside it (pileupTextPath()), replacing files of the same names.
// The sound goes first: when it fails, nothing is written; when the text fails, the
// sound is removed. Standard output cannot take it: the text needs a place beside it.
ExportResult exportPileup(const PileupExportOptions &options, const QString &path,
                          const ExportProgress &progress = {});

} // namespace keyloft::exporting
