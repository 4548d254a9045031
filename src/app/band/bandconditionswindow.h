#pragma once

#include "app/practiceparts/bandsettings.h"

#include <QDialog>

class QDoubleSpinBox;
class QGroupBox;
class QSpinBox;

namespace keyloft::app {

// Practice > Band Conditions...: noise, fading, a second station and a hand's fist,
// each switched on by its own box, and the seed that makes them repeatable. Every
// change takes effect at once (changed()); the window only shows and edits settings.
class BandConditionsWindow final : public QDialog
{
    Q_OBJECT

public:
    explicit BandConditionsWindow(const BandSettings &settings, QWidget *parent = nullptr);

    BandSettings settings() const;

signals:
    void changed(const keyloft::app::BandSettings &settings);

private:
    QGroupBox *m_noise;
    QDoubleSpinBox *m_snr;
    QSpinBox *m_bandwidth;
    QGroupBox *m_fading;
    QDoubleSpinBox *m_depth;
    QDoubleSpinBox *m_period;
    QGroupBox *m_interference;
    QSpinBox *m_offset;
    QSpinBox *m_wpm;
    QDoubleSpinBox *m_level;
    QGroupBox *m_fist;
    QDoubleSpinBox *m_jitter;
    QDoubleSpinBox *m_ratio;
    QSpinBox *m_seed;
};

} // namespace keyloft::app
