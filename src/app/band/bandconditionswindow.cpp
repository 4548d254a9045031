/*
 * Builds a dialog from a BandSettings and reads one back from its widgets, which are the only
 * place the edited values live. The constructor fills the four checkable groups and the seed box
 * first and connects them last, so filling them announces nothing. From then on a toggle or a
 * changed value runs one shared lambda, which calls settings() and emits the whole result through
 * changed(). A listener therefore gets a complete set each time, not a single altered field.
 */
#include "app/band/bandconditionswindow.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <limits>

namespace keyloft::app {

namespace {

using C = keying::BandConditions;

// A checkable group box disables its children while it is unchecked, but they keep their values.
// That is why settings() can still read the fields of a condition that is off, and switching it on
// again brings back the same numbers.
QGroupBox *namedGroup(const QString &name, const QString &title, bool on)
{
    auto *group = new QGroupBox(title);
    group->setObjectName(name);
    group->setCheckable(true);
    group->setChecked(on);
    return group;
}

// Decimals and range come before the value, because setValue() rounds to the decimals and clamps
// to the range in force when it is called. With one decimal, 12.34 is held as 12.3, and settings()
// later returns the rounded number.
QDoubleSpinBox *decimalBox(const QString &name, double min, double max, double step,
                           const QString &suffix, double value)
{
    auto *box = new QDoubleSpinBox;
    box->setObjectName(name);
    box->setDecimals(1);
    box->setRange(min, max);
    box->setSingleStep(step);
    box->setSuffix(suffix);
    box->setValue(value);
    return box;
}

// The range has to be set before the value: a new QSpinBox runs from 0 to 99, so a value of 500
// set first would be cut to 99 and stay there.
QSpinBox *wholeBox(const QString &name, int min, int max, const QString &suffix, int value)
{
    auto *box = new QSpinBox;
    box->setObjectName(name);
    box->setRange(min, max);
    box->setSuffix(suffix);
    box->setValue(value);
    return box;
}

} // namespace

BandConditionsWindow::BandConditionsWindow(const BandSettings &settings, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("BandConditionsWindow"));
    setWindowTitle(tr("Band Conditions"));

    m_noise = namedGroup(QStringLiteral("noiseGroup"), tr("&Noise"), settings.noiseOn);
    m_snr = decimalBox(QStringLiteral("snrSpin"), C::Noise::kMinSnrDb, C::Noise::kMaxSnrDb, 1,
                       tr(" dB"), settings.noise.snrDb);
    m_bandwidth = wholeBox(QStringLiteral("bandwidthSpin"), C::Noise::kMinBandwidthHz,
                           C::Noise::kMaxBandwidthHz, tr(" Hz"), settings.noise.bandwidthHz);
    m_bandwidth->setSingleStep(50);
    auto *noiseForm = new QFormLayout(m_noise);
    noiseForm->addRow(tr("Signal-to-noise &ratio:"), m_snr);
    noiseForm->addRow(tr("Receiver &bandwidth:"), m_bandwidth);

    m_fading = namedGroup(QStringLiteral("fadingGroup"), tr("&Fading (QSB)"), settings.fadingOn);
    m_depth = decimalBox(QStringLiteral("fadingDepthSpin"), C::Fading::kMinDepthDb,
                         C::Fading::kMaxDepthDb, 1, tr(" dB"), settings.fading.depthDb);
    m_period = decimalBox(QStringLiteral("fadingPeriodSpin"), C::Fading::kMinPeriodSeconds,
                          C::Fading::kMaxPeriodSeconds, 1, tr(" s"), settings.fading.periodSeconds);
    auto *fadingForm = new QFormLayout(m_fading);
    fadingForm->addRow(tr("&Depth:"), m_depth);
    fadingForm->addRow(tr("&Period:"), m_period);

    m_interference = namedGroup(QStringLiteral("secondStationGroup"), tr("Second &station (QRM)"),
                                settings.interferenceOn);
    // The range runs equally far below and above zero, and the sign says on which side the second
    // station lies. The gap around zero can't be expressed as a spin box range, so settings()
    // deals with it.
    m_offset = wholeBox(QStringLiteral("offsetSpin"), -C::Interference::kMaxOffsetHz,
                        C::Interference::kMaxOffsetHz, tr(" Hz"), settings.interference.offsetHz);
    m_offset->setSingleStep(50);
    m_wpm = wholeBox(QStringLiteral("secondWpmSpin"), C::Interference::kMinWpm,
                     C::Interference::kMaxWpm, tr(" wpm"), settings.interference.wpm);
    m_level = decimalBox(QStringLiteral("levelSpin"), C::Interference::kMinLevelDb,
                         C::Interference::kMaxLevelDb, 1, tr(" dB"), settings.interference.levelDb);
    auto *interferenceForm = new QFormLayout(m_interference);
    interferenceForm->addRow(tr("Pitch &offset:"), m_offset);
    interferenceForm->addRow(tr("&Words per minute:"), m_wpm);
    interferenceForm->addRow(tr("&Level against the signal:"), m_level);

    m_fist = namedGroup(QStringLiteral("fistGroup"), tr("Hand &key's fist"), settings.fistOn);
    m_jitter = decimalBox(QStringLiteral("jitterSpin"), 0, C::Fist::kMaxJitterPercent, 1,
                          tr(" % of a dot"), settings.fist.jitterPercent);
    // The step is 0.1 here, the smallest that decimalBox() can hold with its one decimal; a finer
    // step would be rounded away.
    m_ratio = decimalBox(QStringLiteral("dashDotRatioSpin"), C::Fist::kMinDashDotRatio,
                         C::Fist::kMaxDashDotRatio, 0.1, QString(), settings.fist.dashDotRatio);
    auto *fistForm = new QFormLayout(m_fist);
    fistForm->addRow(tr("&Jitter:"), m_jitter);
    fistForm->addRow(tr("Dash-to-dot ra&tio:"), m_ratio);

    // The stored seed is 64 bits wide and the box holds an int, so the seed is capped before the
    // cast. A seed of 5000000000 shows as 2147483647, and settings() then returns that number, not
    // the original.
    m_seed = wholeBox(
        QStringLiteral("seedSpin"), 0, std::numeric_limits<int>::max(), QString(),
        static_cast<int>(std::min<std::uint64_t>(settings.seed, std::numeric_limits<int>::max())));
    // Qt shows the special text in place of the number when the box is at its minimum, so the
    // minimum must stay 0 for this text to stand for seed 0.
    m_seed->setSpecialValueText(tr("New each practice"));
    m_seed->setAccessibleDescription(
        tr("The same seed gives the same band; 0 a new one each practice"));
    auto *seedForm = new QFormLayout;
    seedForm->addRow(tr("S&eed:"), m_seed);

    // Broken by hand: a wrapped label would let the window open too short for its fields.
    auto *note = new QLabel(tr("Heard in everything Keyloft sounds: the runs, the course,\n"
                               "the drill and Export Sound. The copy is always checked\n"
                               "against what was sent."));

    // Close carries the reject role, so it arrives as rejected. Nothing is rolled back by it,
    // since each edit has already gone out through changed().
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    buttons->button(QDialogButtonBox::Close)->setObjectName(QStringLiteral("btnClose"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // The widgets above were made without a parent. Adding them to a layout that is installed on a
    // group or on the dialog gives them one, and with it an owner that deletes them.
    auto *layout = new QVBoxLayout(this);
    for (QWidget *part : {static_cast<QWidget *>(m_noise), static_cast<QWidget *>(m_fading),
                          static_cast<QWidget *>(m_interference), static_cast<QWidget *>(m_fist)})
        layout->addWidget(part);
    layout->addLayout(seedForm);
    layout->addWidget(note);
    layout->addWidget(buttons);

    // The lambda takes no arguments, so the same one fits signals that carry a bool, an int or a
    // double. It needs this-> because the constructor's parameter hides the method settings().
    const auto notify = [this] { emit changed(this->settings()); };
    for (QGroupBox *group : {m_noise, m_fading, m_interference, m_fist})
        connect(group, &QGroupBox::toggled, this, notify);
    // By Qt's default, a spin box reports valid values while they are being typed, so one edit at
    // the keyboard can emit changed() several times.
    for (QDoubleSpinBox *box : {m_snr, m_depth, m_period, m_level, m_jitter, m_ratio})
        connect(box, &QDoubleSpinBox::valueChanged, this, notify);
    for (QSpinBox *box : {m_bandwidth, m_offset, m_wpm, m_seed})
        connect(box, &QSpinBox::valueChanged, this, notify);
}

// The braced lists are positional: the values must stand in the order in which each condition's
// structure takes them. Swapping two numbers of the same kind would compile and silently exchange
// their meaning.
BandSettings BandConditionsWindow::settings() const
{
    BandSettings band;
    band.noiseOn = m_noise->isChecked();
    band.noise = {m_snr->value(), m_bandwidth->value()};
    band.fadingOn = m_fading->isChecked();
    band.fading = {m_depth->value(), m_period->value()};
    band.interferenceOn = m_interference->isChecked();
    // Closer than the least offset is the least offset, on the side the value is on.
    int offset = m_offset->value();
    // If the least offset were 50, then -20 would become -50, 20 would become 50, and 0, having no
    // side, would also become 50. Only the returned value is moved; the box goes on showing what
    // was entered.
    if (std::abs(offset) < C::Interference::kMinOffsetHz)
        offset = offset < 0 ? -C::Interference::kMinOffsetHz : C::Interference::kMinOffsetHz;
    band.interference = {offset, m_wpm->value(), m_level->value()};
    band.fistOn = m_fist->isChecked();
    band.fist = {m_jitter->value(), m_ratio->value()};
    // The box starts at 0, so the value is not negative and the cast to an unsigned type can't
    // wrap round to a huge seed.
    band.seed = static_cast<std::uint64_t>(m_seed->value());
    return band;
}

} // namespace keyloft::app
