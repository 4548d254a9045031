#include "practice/material/owncallsigns.h"

namespace keyloft::practice {

namespace {

// A bad line is quoted up to this length, so that a file of other data reads clearly.
constexpr qsizetype kShownLength = 30;

// Why a line is no callsign, or empty when it is one.
QString faultOf(const QString &call)
{
    bool letter = false;
    bool digit = false;
    for (const QChar ch : call) {
        if (ch.isSpace())
            return QStringLiteral("holds a blank");
        if (ch >= u'A' && ch <= u'Z')
            letter = true;
        else if (ch >= u'0' && ch <= u'9')
            digit = true;
        else if (ch != u'/')
            return QStringLiteral("holds \"%1\", which is no letter, digit or /").arg(ch);
    }
    if (call.size() > OwnCallsigns::kMaxLength)
        return QStringLiteral("is longer than %1 characters").arg(OwnCallsigns::kMaxLength);
    if (!letter || !digit)
        return QStringLiteral("needs a letter and a digit");
    return {};
}

} // namespace

OwnCallsigns OwnCallsigns::parse(QStringView text)
{
    OwnCallsigns own;
    int number = 0;
    for (const QStringView line : text.split(u'\n')) {
        ++number;
        const QString trimmed = line.trimmed().toString();
        if (trimmed.isEmpty())
            continue;
        QString call;
        for (const QChar ch : trimmed)
            call += ch.unicode() < 128 ? ch.toUpper() : ch;
        const QString fault = faultOf(call);
        if (fault.isEmpty())
            own.callsigns.append(call);
        else
            own.problems.append(QStringLiteral("Line %1: \"%2\" %3")
                                    .arg(number)
                                    .arg(trimmed.size() > kShownLength
                                             ? trimmed.first(kShownLength) + u'\u2026'
                                             : trimmed,
                                         fault));
    }
    return own;
}

} // namespace keyloft::practice
