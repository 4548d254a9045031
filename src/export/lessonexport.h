#pragma once

#include "soundexport.h"

#include <QString>

namespace keyloft::exporting {

// A course lesson taken away from the computer: its sound and, beside it, the text it
// sends, to check a copy against. Named by the lesson's number: lesson-07.ogg and
// lesson-07.txt.
struct LessonFiles
{
    QString sound;
    QString text;
};
LessonFiles lessonFiles(const QString &folder, int lesson);

struct LessonSound
{
    int lesson = 1;
    int characterWpm = 20;
    int effectiveWpm = 10;
    int pitchHz = 750;
    // Each group spoken after it, as the course speaks it; none by default.
    std::optional<practice::HeadCopy> headCopy;
    // The voice that speaks; flite's when none is given.
    std::shared_ptr<speech::SpeechRenderer> voice;
};

// Writes the lesson's text (groups of it ten to a line) and its sound in standard
// timing as Ogg Vorbis into folder, replacing files of the same names. The sound
// goes first: when it fails, nothing is written. Failed: error says why.
ExportResult exportLesson(const QString &text, const QString &folder, const LessonSound &lesson,
                          const ExportProgress &progress = {});

} // namespace keyloft::exporting
