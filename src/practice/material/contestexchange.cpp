#include "practice/material/contestexchange.h"

#include "practice/material/callsignmaker.h"
#include "practice/randomsource.h"

#include <QStringList>

namespace keyloft::practice {

namespace {

constexpr int kZones = 40;
// A serial number as the first stations of a contest send it grows slowly: each next
// exchange is a little further on, as if from later in the contest.
constexpr int kFirstSerials = 200;
constexpr int kSerialStep = 25;

const QStringList kStates{"AL", "AK", "AZ", "AR", "CA", "CO", "CT", "DE", "FL", "GA", "HI", "ID",
                          "IL", "IN", "IA", "KS", "KY", "LA", "ME", "MD", "MA", "MI", "MN", "MS",
                          "MO", "MT", "NE", "NV", "NH", "NJ", "NM", "NY", "NC", "ND", "OH", "OK",
                          "OR", "PA", "RI", "SC", "SD", "TN", "TX", "UT", "VT", "VA", "WA", "WV",
                          "WI", "WY", "ON", "QC", "BC", "AB", "MB", "SK", "NS", "NB", "NL", "PE"};

} // namespace

QString ContestExchange::draw(RandomSource &random, int count, Style style)
{
    CallsignMaker calls(random);
    QStringList lines;
    int serial = 1 + random.draw(kFirstSerials);
    for (int i = 0; i < count; ++i) {
        QString exchange;
        switch (style) {
        case Style::Serial:
            exchange = QString::number(serial).rightJustified(3, u'0');
            serial += 1 + random.draw(kSerialStep);
            break;
        case Style::Zone:
            exchange = QString::number(1 + random.draw(kZones)).rightJustified(2, u'0');
            break;
        case Style::State:
            exchange = kStates.at(random.draw(int(kStates.size())));
            break;
        }
        lines.append(calls.next().text() + QStringLiteral(" 5NN ") + exchange);
    }
    return lines.join(u'\n');
}

} // namespace keyloft::practice
