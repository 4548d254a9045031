#include "app/practicemenu/bandsettings.h"

#include <QCoreApplication>
#include <QSettings>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace keyloft::app {

namespace {

using C = keying::BandConditions;
const auto kGroup = QStringLiteral("BandConditions");

double readNumber(const QSettings &settings, const QString &key, double fallback, double min,
                  double max)
{
    bool ok = false;
    const double value = settings.value(key).toDouble(&ok);
    return ok && value >= min && value <= max ? value : fallback;
}

int readWhole(const QSettings &settings, const QString &key, int fallback, int min, int max)
{
    bool ok = false;
    const int value = settings.value(key).toInt(&ok);
    return ok && value >= min && value <= max ? value : fallback;
}

} // namespace

keying::BandConditions BandSettings::conditions() const
{
    C conditions;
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

BandSettings BandSettings::load(const QString &path)
{
    QSettings settings(path, QSettings::IniFormat);
    settings.beginGroup(kGroup);
    BandSettings band;
    band.noiseOn = settings.value(QStringLiteral("Noise"), false).toBool();
    band.noise.snrDb = readNumber(settings, QStringLiteral("SnrDb"), band.noise.snrDb,
                                  C::Noise::kMinSnrDb, C::Noise::kMaxSnrDb);
    band.noise.bandwidthHz =
        readWhole(settings, QStringLiteral("BandwidthHz"), band.noise.bandwidthHz,
                  C::Noise::kMinBandwidthHz, C::Noise::kMaxBandwidthHz);
    band.fadingOn = settings.value(QStringLiteral("Fading"), false).toBool();
    band.fading.depthDb = readNumber(settings, QStringLiteral("FadingDepthDb"), band.fading.depthDb,
                                     C::Fading::kMinDepthDb, C::Fading::kMaxDepthDb);
    band.fading.periodSeconds =
        readNumber(settings, QStringLiteral("FadingPeriodS"), band.fading.periodSeconds,
                   C::Fading::kMinPeriodSeconds, C::Fading::kMaxPeriodSeconds);
    band.interferenceOn = settings.value(QStringLiteral("SecondStation"), false).toBool();
    const int offset =
        readWhole(settings, QStringLiteral("SecondStationOffsetHz"), band.interference.offsetHz,
                  -C::Interference::kMaxOffsetHz, C::Interference::kMaxOffsetHz);
    if (std::abs(offset) >= C::Interference::kMinOffsetHz)
        band.interference.offsetHz = offset;
    band.interference.wpm =
        readWhole(settings, QStringLiteral("SecondStationWpm"), band.interference.wpm,
                  C::Interference::kMinWpm, C::Interference::kMaxWpm);
    band.interference.levelDb =
        readNumber(settings, QStringLiteral("SecondStationLevelDb"), band.interference.levelDb,
                   C::Interference::kMinLevelDb, C::Interference::kMaxLevelDb);
    band.fistOn = settings.value(QStringLiteral("Fist"), false).toBool();
    band.fist.jitterPercent = readNumber(settings, QStringLiteral("FistJitterPercent"),
                                         band.fist.jitterPercent, 0, C::Fist::kMaxJitterPercent);
    band.fist.dashDotRatio =
        readNumber(settings, QStringLiteral("FistDashDotRatio"), band.fist.dashDotRatio,
                   C::Fist::kMinDashDotRatio, C::Fist::kMaxDashDotRatio);
    band.seed = settings.value(QStringLiteral("Seed"), 0).toULongLong();
    return band;
}

void BandSettings::save(const QString &path) const
{
    QSettings settings(path, QSettings::IniFormat);
    settings.beginGroup(kGroup);
    settings.setValue(QStringLiteral("Noise"), noiseOn);
    settings.setValue(QStringLiteral("SnrDb"), noise.snrDb);
    settings.setValue(QStringLiteral("BandwidthHz"), noise.bandwidthHz);
    settings.setValue(QStringLiteral("Fading"), fadingOn);
    settings.setValue(QStringLiteral("FadingDepthDb"), fading.depthDb);
    settings.setValue(QStringLiteral("FadingPeriodS"), fading.periodSeconds);
    settings.setValue(QStringLiteral("SecondStation"), interferenceOn);
    settings.setValue(QStringLiteral("SecondStationOffsetHz"), interference.offsetHz);
    settings.setValue(QStringLiteral("SecondStationWpm"), interference.wpm);
    settings.setValue(QStringLiteral("SecondStationLevelDb"), interference.levelDb);
    settings.setValue(QStringLiteral("Fist"), fistOn);
    settings.setValue(QStringLiteral("FistJitterPercent"), fist.jitterPercent);
    settings.setValue(QStringLiteral("FistDashDotRatio"), fist.dashDotRatio);
    settings.setValue(QStringLiteral("Seed"), QString::number(seed));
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
