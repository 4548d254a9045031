#include "practice/material/callsignmaker.h"

#include "practice/material/callsignseries.h"
#include "practice/randomsource.h"

#include <array>

namespace keyloft::practice {

QString Callsign::text() const
{
    QString call = foreignPrefix.isEmpty() ? QString() : foreignPrefix + u'/';
    call += prefix + digit + suffix;
    if (!mark.isEmpty())
        call += u'/' + mark;
    return call;
}

Callsign CallsignMaker::next()
{
    static constexpr std::array<const char16_t *, 3> kMarks{u"P", u"M", u"QRP"};
    // Suffixes of two and three letters are the most common on the air.
    static constexpr std::array<int, 8> kSuffixLengths{1, 2, 2, 2, 3, 3, 3, 3};
    const QList<QString> &prefixes = CallsignSeries::prefixes();
    Callsign call;
    call.prefix = prefixes.at(m_random.draw(int(prefixes.size())));
    call.digit = QChar(u'0' + m_random.draw(10));
    const int length = kSuffixLengths.at(m_random.draw(int(kSuffixLengths.size())));
    for (int i = 0; i < length; ++i)
        call.suffix += QChar(u'A' + m_random.draw(26));
    if (m_random.draw(kForeignOneIn) == 0) {
        const QString home = CallsignSeries::countryOf(call.prefix);
        do
            call.foreignPrefix = prefixes.at(m_random.draw(int(prefixes.size())));
        while (CallsignSeries::countryOf(call.foreignPrefix) == home);
    }
    if (m_random.draw(kMarkOneIn) == 0)
        call.mark = QString::fromUtf16(kMarks.at(m_random.draw(int(kMarks.size()))));
    return call;
}

} // namespace keyloft::practice
