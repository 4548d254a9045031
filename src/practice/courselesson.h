#pragma once

#include <QString>
#include <QStringView>

namespace keyloft::practice {

class RandomSource;

// One lesson of the course: what it practises and how it sounds. Plain values, so
// that the course window, its settings and the export share them.
struct CourseLesson
{
    static constexpr int kMinMinutes = 1;
    static constexpr int kMaxMinutes = 10;
    static constexpr int kMinWpm = 5;
    static constexpr int kMaxWpm = 60;
    static constexpr int kFixedGroupLength = 5;
    static constexpr int kShortestGroup = 2;
    static constexpr int kLongestGroup = 7;
    // The share of a lesson that must be copied right to go on to the next.
    static constexpr double kPassPercent = 90.0;

    // The characters of the order in use, and the lesson number (1 = the first two).
    QString order;
    int lesson = 1;
    int minutes = 2;
    // Groups of kFixedGroupLength, or of kShortestGroup to kLongestGroup at random.
    bool randomGroupLengths = false;
    int characterWpm = 20;
    int effectiveWpm = 10;
    int pitchHz = 750;

    // The lesson's characters: the first lesson + 1 of the order (all of it at most).
    QString characters() const;
    // The character this lesson brings in: its last one.
    QChar newest() const;
    // The last lesson the order has.
    int lastLesson() const;
    // Every value brought into its range (and the effective speed to at most the
    // character speed); the lesson into 1..lastLesson().
    CourseLesson clamped() const;
};

// Draws the text of a lesson: groups separated by blanks, ending in a blank, that
// sound for at least the lesson's minutes in standard timing at its speeds. Each
// character is drawn with draw() from random, the newest with twice the weight of the
// others; then, should it still have come up less often than another character, some
// of that one's places are given to it, so that the newest character is sent at least
// as often as any other.
QString drawLessonText(const CourseLesson &lesson, RandomSource &random);

// How long text sounds at the lesson's speeds as LessonPlayer keys it: from its first
// tone to the end of the gap after its last character, in seconds. A character the
// code table lacks takes no time, and any run of blanks and line ends is one word gap.
double soundingSeconds(const CourseLesson &lesson, QStringView text);

} // namespace keyloft::practice
