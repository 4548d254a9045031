#pragma once

#include <QString>
#include <QStringView>

namespace keyloft::practice {

// The order in which the course brings in its characters: lesson n practises the
// first n + 1 of them.
//
// The built-in order is the one of LCWO ("Learn CW Online", lcwo.net), the most used
// web course by the Koch method; its course page lists it. A learner may write an
// order of their own as a line of text.
struct CourseOrder
{
    enum class Kind
    {
        Lcwo,
        Own
    };

    // LCWO's order: 26 letters, 10 digits and . = , / ?
    static const QString &lcwo();

    // Reads an order written as text: letters in either case, digits and the marks the
    // sender can sound, blanks between them ignored. Empty error when it can be used;
    // otherwise why not: a character that cannot be sounded, one given twice, or
    // fewer than two characters.
    struct Parsed
    {
        QString characters; // capitals, in order
        QString error;
    };
    static Parsed parse(QStringView line);

    // Lessons an order of `length` characters has: 1 to length - 1.
    static int lastLesson(qsizetype length) { return static_cast<int>(length) - 1; }
};

} // namespace keyloft::practice
