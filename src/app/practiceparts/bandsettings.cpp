#include "app/practiceparts/bandsettings.h"

#include <QCoreApplication>
#include <QStringList>
#include <cmath>

namespace keyloft::app {

keying::BandConditions BandSettings::conditions() const
{
    keying::BandConditions conditions;
    if (noiseOn)
        conditions.noise = noise;
    if (fadingOn)
        conditions.fading = fading;
    if (interferenceOn)
        conditions.interference = interference;
    if (fistOn)
        conditions.fist = fist;
    conditions.seed = seed;
    return conditions;
}

QString BandSettings::summary() const
{
    QStringList on;
    if (noiseOn) {
        on << QCoreApplication::translate("BandSettings", "noise at %1%2 dB")
                  .arg(noise.snrDb > 0 ? QStringLiteral("+") : QString())
                  .arg(noise.snrDb, 0, 'g', 3);
    }
    if (fadingOn)
        on << QCoreApplication::translate("BandSettings", "fading");
    if (interferenceOn)
        on << QCoreApplication::translate("BandSettings", "a second station");
    if (fistOn)
        on << QCoreApplication::translate("BandSettings", "a hand key's fist");
    if (on.isEmpty())
        return {};
    return QCoreApplication::translate("BandSettings", "Band conditions: %1")
        .arg(on.join(QStringLiteral(", ")));
}

std::optional<int> BandSettings::snrTenthsDb() const
{
    if (!noiseOn)
        return std::nullopt;
    return static_cast<int>(std::lround(noise.snrDb * 10));
}

bool operator==(const BandSettings &a, const BandSettings &b)
{
    return a.noiseOn == b.noiseOn && a.noise.snrDb == b.noise.snrDb &&
           a.noise.bandwidthHz == b.noise.bandwidthHz && a.fadingOn == b.fadingOn &&
           a.fading.depthDb == b.fading.depthDb &&
           a.fading.periodSeconds == b.fading.periodSeconds &&
           a.interferenceOn == b.interferenceOn &&
           a.interference.offsetHz == b.interference.offsetHz &&
           a.interference.wpm == b.interference.wpm &&
           a.interference.levelDb == b.interference.levelDb && a.fistOn == b.fistOn &&
           a.fist.jitterPercent == b.fist.jitterPercent &&
           a.fist.dashDotRatio == b.fist.dashDotRatio && a.seed == b.seed;
}

} // namespace keyloft::app
