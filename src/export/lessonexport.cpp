/*
 * Turns a lesson's text into a sound file through exportSound() and, once that has succeeded, a
 * text file of the same groups to check against. Both paths come from lessonFiles(), so the pair
 * shares one folder and base name. A sound that failed or was cancelled ends the export before the
 * text is touched.
 */
#include "lessonexport.h"

#include "shell/textfile.h"

#include <QDir>
#include <QFile>

namespace keyloft::exporting {

namespace {

constexpr int kGroupsPerLine = 10;

// The groups, a blank between them and ten to a line, each line ended.
QString answerText(const QString &text)
{
    const QStringList groups = text.split(u' ', Qt::SkipEmptyParts);
    QString lines;
    for (qsizetype i = 0; i < groups.size(); ++i) {
        lines += groups.at(i);
        // Twelve groups give a line of ten and a line of two; exactly ten give one line end, not
        // two, and an empty text gives no line.
        lines += (i + 1) % kGroupsPerLine == 0 || i + 1 == groups.size() ? u'\n' : u' ';
    }
    return lines;
}

} // namespace

LessonFiles lessonFiles(const QString &folder, int lesson)
{
    // Two is a least width: 7 becomes 07, 112 stays 112.
    const QString base = QStringLiteral("lesson-%1").arg(lesson, 2, 10, QLatin1Char('0'));
    const QDir dir(folder);
    return {dir.filePath(base + QStringLiteral(".ogg")),
            dir.filePath(base + QStringLiteral(".txt"))};
}

ExportResult exportLesson(const QString &text, const QString &folder, const LessonSound &lesson,
                          const ExportProgress &progress)
{
    const LessonFiles files = lessonFiles(folder, lesson.lesson);
    ExportOptions options;
    options.pitchHz = lesson.pitchHz;
    options.format = SoundFormat::OggVorbis;
    options.standard = ExportOptions::Standard{lesson.characterWpm, lesson.effectiveWpm};
    options.headCopy = lesson.headCopy;
    options.voice = lesson.voice;
    ExportResult result = exportSound(text, files.sound, options, progress);
    if (!result.ok())
        return result;
    const shell::TextSaveResult saved =
        shell::saveTextFile(files.text, answerText(text), shell::TextEncoding::Latin1);
    if (!saved.ok()) {
        QFile::remove(files.sound);
        return {ExportResult::Outcome::Failed, saved.error, 0};
    }
    return result;
}

} // namespace keyloft::exporting
