#include "practice/material/qsotext.h"

#include "practice/material/callsignmaker.h"
#include "practice/material/materialtext.h"
#include "practice/randomsource.h"

#include <QStringList>

namespace keyloft::practice {

namespace {

const QStringList kNames{"BOB",  "JIM",  "ANNA", "HANS", "PETE", "JOHN", "MIKE", "TOM",
                         "KEN",  "SUE",  "ERIC", "PAUL", "MARK", "JOSE", "LUIS", "IVAN",
                         "OLGA", "YURI", "KARL", "JAN",  "PIET", "LARS", "ALEX", "DAVE",
                         "MARY", "RON",  "TONY", "FRED", "JEAN", "KURT"};
const QStringList kPlaces{"BOSTON", "DALLAS", "DENVER", "MUNICH", "HAMBURG", "BERLIN",
                          "LYON",   "PARIS",  "MADRID", "LISBON", "ROME",    "MILAN",
                          "OSLO",   "BERGEN", "MALMO",  "LONDON", "LEEDS",   "DUBLIN",
                          "PRAGUE", "VIENNA", "TOKYO",  "OSAKA",  "SYDNEY",  "PERTH",
                          "OTTAWA", "QUEBEC", "RIGA",   "KRAKOW", "ZAGREB",  "AUSTIN"};
const QStringList kReports{"599", "589", "579", "569", "559", "549", "449", "459", "339", "479"};
const QStringList kRigs{"IC7300", "IC7610", "FT991", "FTDX10", "TS590",
                        "TS890",  "K3",     "KX3",   "FT817",  "HOMEBREW"};
const QStringList kAntennas{"DIPOLE", "YAGI",      "VERTICAL", "LOOP", "WIRE",
                            "INV V",  "3 EL YAGI", "G5RV",     "EFHW", "GP"};
const QStringList kWeather{"SUNNY", "CLOUDY", "RAIN", "SNOW", "FOG",
                           "WINDY", "CLEAR",  "HOT",  "COLD"};
const QStringList kPowers{"5", "10", "50", "100", "400"};
const QStringList kGreetings{"GM", "GA", "GE"};

// One station of a contact and what it tells the other.
struct Station
{
    QString call;
    QString name;
    QString place;
    QString rig;
    QString power;
    QString antenna;
    QString weather;
    int temperature = 0;
};

class QsoDraw
{
public:
    explicit QsoDraw(RandomSource &random) : m_random(random), m_calls(random) {}

    const QString &pick(const QStringList &list)
    {
        return list.at(m_random.draw(int(list.size())));
    }

    Station station()
    {
        Station s;
        s.call = m_calls.next().text();
        s.name = pick(kNames);
        s.place = pick(kPlaces);
        s.rig = pick(kRigs);
        s.power = pick(kPowers);
        s.antenna = pick(kAntennas);
        s.weather = pick(kWeather);
        s.temperature = m_random.draw(36);
        return s;
    }

    // The over of one contact at index 0..kOversPerContact-1; a calls, b answers.
    QString over(int index, const Station &a, const Station &b)
    {
        const QString greeting = pick(kGreetings);
        switch (index) {
        case 0:
            return QStringLiteral("CQ CQ CQ DE %1 %1 %1 K").arg(a.call);
        case 1:
            return QStringLiteral("%1 DE %2 %2 K").arg(a.call, b.call);
        case 2: {
            const QString rst = pick(kReports);
            return QStringLiteral("%1 DE %2 %3 OM TNX FER CALL = UR RST %4 %4 = NAME %5 %5 = "
                                  "QTH %6 %6 = HW? %1 DE %2 KN")
                .arg(b.call, a.call, greeting, rst, a.name, a.place);
        }
        case 3: {
            const QString rst = pick(kReports);
            return QStringLiteral("%1 DE %2 R %3 %4 TNX FER RPT = UR RST %5 %5 = NAME %6 %6 = "
                                  "QTH %7 %7 = %1 DE %2 KN")
                .arg(a.call, b.call, greeting, a.name, rst, b.name, b.place);
        }
        case 4:
            return QStringLiteral("%1 DE %2 R FB %3 = RIG %4 PWR %5W = ANT %6 = WX %7 TEMP %8C = "
                                  "TNX FER QSO ES HPE CUAGN = 73 %1 DE %2 SK")
                .arg(b.call, a.call, b.name, a.rig, a.power, a.antenna, a.weather)
                .arg(a.temperature);
        default:
            return QStringLiteral("%1 DE %2 R TNX %3 = RIG %4 PWR %5W ANT %6 = WX %7 TEMP %8C = "
                                  "73 GL %1 DE %2 SK")
                .arg(a.call, b.call, a.name, b.rig, b.power, b.antenna, b.weather)
                .arg(b.temperature);
        }
    }

private:
    RandomSource &m_random;
    CallsignMaker m_calls;
};

} // namespace

QString QsoText::draw(RandomSource &random, int overs)
{
    QsoDraw draw(random);
    QStringList lines;
    Station a;
    Station b;
    for (int i = 0; i < overs; ++i) {
        const int index = i % kOversPerContact;
        if (index == 0) {
            a = draw.station();
            b = draw.station();
        }
        lines.append(joinItems(draw.over(index, a, b).split(u' ')));
    }
    return lines.join(u'\n');
}

} // namespace keyloft::practice
