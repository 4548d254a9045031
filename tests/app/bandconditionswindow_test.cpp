/*
 * Drives the band settings through the real widgets by keyboard, then looks for the result where
 * it should arrive: the change signal, the settings file, an exported sound, a history record. Two
 * forms of the same state matter here: BandSettings keeps switches and values side by side, while
 * the BandConditions made from it hold a condition only while its switch is on. A test opens the
 * band window from the menu, toggles a group, types into its fields and reads the outcome from the
 * practice tools. The summary test needs no band window and fills a BandSettings by hand.
 */
#include "app/band/bandconditionswindow.h"
#include "app/checkcopy/checkcopywindow.h"
#include "app/practicemenu/practicetools.h"
#include "app/widgets/designfonts.h"
#include "export/soundexport.h"
#include "modalscript.h"
#include "shell/historyfile.h"
#include "testfiles.h"
#include "windowfixture.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QDir>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTest>
#include <sndfile.h>
#include <vector>

using keyloft::app::BandConditionsWindow;
using keyloft::app::BandSettings;
using keyloft::app::CheckCopyWindow;
using keyloft::keying::BandConditions;

namespace {

// The samples of the sound file at path; empty when it can't be read.
std::vector<short> soundSamples(const QString &path)
{
    // libsndfile wants the format field zero when it opens a file for reading, hence the empty
    // braces.
    SF_INFO info{};
    SNDFILE *file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (!file)
        return {};
    // sf_readf_short counts frames, not single samples, so the buffer needs room for a value per
    // channel in each frame: 100 stereo frames fill 200 shorts.
    std::vector<short> samples(static_cast<std::size_t>(info.frames * info.channels));
    sf_readf_short(file, samples.data(), info.frames);
    sf_close(file);
    return samples;
}

} // namespace

// Practice > Band Conditions...: the window on the real main window, its settings in
// the Practice menu's own file, and what they reach.
class BandConditionsWindowTest : public QObject, protected WindowFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { keyloft::app::installDesignFontFallbacks(); }
    // A failed check in init makes Qt Test skip the test function, so the tests can use m_window
    // without checking it.
    void init() { QVERIFY(openWindow()); }
    void cleanup() { closeWindow(); }

    void window_offUntilSwitchedOnAndEachChangeHeardAndKept();
    void settings_restoredAtTheNextStart();
    void damagedSettings_takeTheirDefaults();
    void exportSound_soundsThroughTheBand();
    void checkedRun_keepsTheRatioItWasHeardAt();
    // Qt Test pairs this with the test below by the _data suffix and runs that test once per row.
    void summary_namesWhatIsOn_data();
    void summary_namesWhatIsOn();

private:
    // Looked up at each call instead of being kept, so that it follows the window after a restart
    // through createWindow.
    keyloft::app::PracticeTools &tools() const { return window().practiceTools(); }
    BandConditionsWindow *openBand() const
    {
        // Goes through the menu item, as a user does. The result is null both when no window
        // appears and when one is found but isn't exposed in time, so callers check it before
        // typing.
        child<QAction>(QStringLiteral("mnuBandConditions"))->trigger();
        auto *band = m_window->findChild<BandConditionsWindow *>();
        if (band && !QTest::qWaitForWindowExposed(band))
            return nullptr;
        return band;
    }
    template <typename T> static T *part(QWidget *window, const char *name)
    {
        // A wrong name ends the whole test program through qFatal, which is why callers use the
        // result without a null check.
        T *found = window->findChild<T *>(QString::fromLatin1(name));
        if (!found)
            qFatal("no part %s", name);
        return found;
    }
    // Switches a group by the keyboard, as a user would with the focus on it.
    static void toggle(QGroupBox *group)
    {
        group->setFocus();
        // Space flips the check mark rather than setting it: a second call on the same group
        // switches it off again, and callers must know the state they start from.
        QTest::keyClick(group, Qt::Key_Space);
    }
    template <typename Box> static void type(Box *box, const QString &text)
    {
        box->setFocus();
        // Selecting the old value first makes the typed text replace it. No Enter follows, so a
        // value has to be taken up as it is typed: the seed, typed last in the first test, is
        // compared straight away.
        box->selectAll();
        QTest::keyClicks(box, text);
    }
};

void BandConditionsWindowTest::window_offUntilSwitchedOnAndEachChangeHeardAndKept()
{
    std::vector<BandConditions> heard;
    // The starting conditions go in first, so that heard.back() is valid before any signal has
    // come.
    heard.push_back(tools().bandSettings().conditions());
    connect(&tools(), &keyloft::app::PracticeTools::bandConditionsChanged, this,
            [&heard](const BandConditions &c) { heard.push_back(c); });
    // Nothing is on at first.
    QCOMPARE(heard.size(), std::size_t{1});
    QVERIFY(heard.back().isOff());

    BandConditionsWindow *band = openBand();
    QVERIFY(band);
    for (const char *group : {"noiseGroup", "fadingGroup", "secondStationGroup", "fistGroup"})
        QVERIFY2(!part<QGroupBox>(band, group)->isChecked(), group);
    // It opens tall enough for every field.
    for (const QAbstractSpinBox *field : band->findChildren<QAbstractSpinBox *>())
        QVERIFY2(field->height() >= field->sizeHint().height(), qPrintable(field->objectName()));

    toggle(part<QGroupBox>(band, "noiseGroup"));
    type(part<QDoubleSpinBox>(band, "snrSpin"), QStringLiteral("-3"));
    toggle(part<QGroupBox>(band, "secondStationGroup"));
    type(part<QSpinBox>(band, "offsetSpin"), QStringLiteral("-450"));
    toggle(part<QGroupBox>(band, "fistGroup"));
    type(part<QDoubleSpinBox>(band, "jitterSpin"), QStringLiteral("25"));
    type(part<QSpinBox>(band, "seedSpin"), QStringLiteral("77"));

    // Only the last conditions are compared, since typing a number such as -450 may pass through
    // shorter values on the way.
    const BandConditions now = heard.back();
    QVERIFY(now.noise && !now.fading && now.interference && now.fist);
    QCOMPARE(now.noise->snrDb, -3.0);
    // Neither this width nor the dash-dot ratio below was typed, so they show what a group brings
    // when it is merely switched on.
    QCOMPARE(now.noise->bandwidthHz, 500);
    QCOMPARE(now.interference->offsetHz, -450);
    QCOMPARE(now.fist->jitterPercent, 25.0);
    QCOMPARE(now.fist->dashDotRatio, 3.0);
    QCOMPARE(now.seed, quint64(77));

    // Kept in the Practice menu's file, never in the window's settings file.
    QSettings kept(tools().settingsPath(), QSettings::IniFormat);
    QCOMPARE(kept.value("BandConditions/Noise").toBool(), true);
    QCOMPARE(kept.value("BandConditions/SnrDb").toDouble(), -3.0);
    QCOMPARE(kept.value("BandConditions/SecondStationOffsetHz").toInt(), -450);
    QCOMPARE(kept.value("BandConditions/Seed").toULongLong(), quint64(77));

    // Switched off, a condition is no longer heard but keeps its values.
    toggle(part<QGroupBox>(band, "noiseGroup"));
    // The condition is gone from what is heard, while the settings behind it still hold the -3
    // typed earlier.
    QVERIFY(!heard.back().noise);
    QCOMPARE(tools().bandSettings().noise.snrDb, -3.0);
}

// The line the course and the drill show: each condition switched on, the noise with
// its ratio; nothing at all while none is on.
void BandConditionsWindowTest::summary_namesWhatIsOn_data()
{
    QTest::addColumn<bool>("noise");
    QTest::addColumn<double>("snrDb");
    QTest::addColumn<bool>("fading");
    QTest::addColumn<bool>("secondStation");
    QTest::addColumn<bool>("fist");
    QTest::addColumn<QString>("summary");
    // The ratio is set here too, though the noise is off: a value alone must not bring text into
    // the summary.
    QTest::newRow("none") << false << 3.0 << false << false << false << "";
    QTest::newRow("noise above the signal")
        << true << -3.5 << false << false << false << "Band conditions: noise at -3.5 dB";
    QTest::newRow("noise below, and fading")
        << true << 3.0 << true << false << false << "Band conditions: noise at +3 dB, fading";
    QTest::newRow("all but the noise")
        << false << 3.0 << true << true << true
        << "Band conditions: fading, a second station, a hand key's fist";
    // Zero stands without a sign, where 3 is written as +3.
    QTest::newRow("noise at 0 dB")
        << true << 0.0 << false << false << false << "Band conditions: noise at 0 dB";
}

void BandConditionsWindowTest::summary_namesWhatIsOn()
{
    QFETCH(bool, noise);
    QFETCH(double, snrDb);
    QFETCH(bool, fading);
    QFETCH(bool, secondStation);
    QFETCH(bool, fist);
    QFETCH(QString, summary);
    BandSettings band;
    band.noiseOn = noise;
    band.noise.snrDb = snrDb;
    band.fadingOn = fading;
    band.interferenceOn = secondStation;
    band.fistOn = fist;
    QCOMPARE(band.summary(), summary);
}

void BandConditionsWindowTest::settings_restoredAtTheNextStart()
{
    BandConditionsWindow *band = openBand();
    QVERIFY(band);
    toggle(part<QGroupBox>(band, "fadingGroup"));
    type(part<QDoubleSpinBox>(band, "fadingDepthSpin"), QStringLiteral("18"));
    type(part<QDoubleSpinBox>(band, "fadingPeriodSpin"), QStringLiteral("5"));
    const BandSettings before = tools().bandSettings();
    QVERIFY(before.fadingOn);

    createWindow(true);
    // Compared before the band window is opened again: the settings must be back without its help.
    QCOMPARE(tools().bandSettings(), before);
    m_window->show();
    // The earlier pointer belongs to the window before the restart, so the band window is fetched
    // anew.
    band = openBand();
    QVERIFY(band);
    QVERIFY(part<QGroupBox>(band, "fadingGroup")->isChecked());
    QCOMPARE(part<QDoubleSpinBox>(band, "fadingDepthSpin")->value(), 18.0);
    QCOMPARE(part<QDoubleSpinBox>(band, "fadingPeriodSpin")->value(), 5.0);
}

void BandConditionsWindowTest::damagedSettings_takeTheirDefaults()
{
    const QString path = tools().settingsPath();
    // The folder may not exist yet, as nothing has been stored in this test.
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    // Three numbers lie outside what is accepted and one is no number at all; the three switches
    // are sound. The file has to be in place before createWindow, which reads it.
    QVERIFY(testfiles::writeFile(path, "[BandConditions]\nNoise=true\nSnrDb=99\nBandwidthHz=x\n"
                                       "SecondStation=true\nSecondStationOffsetHz=20\n"
                                       "Fist=true\nFistDashDotRatio=9\n"));
    createWindow(true);
    const BandConditions conditions = tools().bandSettings().conditions();
    // A bad value costs only itself: the switches beside it still count.
    QVERIFY(conditions.noise && conditions.interference && conditions.fist);
    QCOMPARE(conditions.noise->snrDb, BandConditions::Noise{}.snrDb);
    QCOMPARE(conditions.noise->bandwidthHz, BandConditions::Noise::kDefaultBandwidthHz);
    QCOMPARE(conditions.interference->offsetHz, BandConditions::Interference{}.offsetHz);
    QCOMPARE(conditions.fist->dashDotRatio, BandConditions::Fist::kDefaultDashDotRatio);
}

void BandConditionsWindowTest::exportSound_soundsThroughTheBand()
{
    BandConditionsWindow *band = openBand();
    QVERIFY(band);
    toggle(part<QGroupBox>(band, "noiseGroup"));
    type(part<QDoubleSpinBox>(band, "snrSpin"), QStringLiteral("6"));
    type(part<QSpinBox>(band, "seedSpin"), QStringLiteral("9"));
    // The conditions belong to the practice tools, so they must hold for the export with their
    // window closed.
    band->close();

    const QString path = QDir(m_dataHome->path()).filePath(QStringLiteral("band.wav"));
    memoAdapter().setText(QStringLiteral("CQ TEST"));
    memoAdapter().setSelStart(0);
    // The script must exist before the trigger, because the dialog runs modally inside that call;
    // it answers with the path.
    ModalScript script({path});
    child<QAction>(QStringLiteral("mnuExportSound"))->trigger();
    QCOMPARE(script.seen(), QStringList({"ExportDialog"}));

    keyloft::exporting::ExportOptions options;
    // Speed, pitch and spacing come from the running program, so that the band is all that can set
    // the plain file apart from the one exported by the menu.
    options.speedPosition = host().speedPosition();
    options.pitchHz = host().pitchHz();
    options.spacingFactor = host().spacingFactor();
    const QString plain = QDir(m_dataHome->path()).filePath(QStringLiteral("plain.wav"));
    QVERIFY(keyloft::exporting::exportSound(QStringLiteral("CQ TEST"), plain, options).ok());
    options.conditions = tools().bandSettings().conditions();
    QCOMPARE(options.conditions.noise->snrDb, 6.0);
    const QString noisy = QDir(m_dataHome->path()).filePath(QStringLiteral("noisy.wav"));
    QVERIFY(keyloft::exporting::exportSound(QStringLiteral("CQ TEST"), noisy, options).ok());

    const std::vector<short> written = soundSamples(path);
    QVERIFY(!written.empty());
    // Two separate exports can match sample for sample only because the noise follows from the
    // seed, 9 in both.
    QVERIFY(written == soundSamples(noisy));
    // The band alters the samples but not their number.
    QCOMPARE(written.size(), soundSamples(plain).size());
    QVERIFY(written != soundSamples(plain));
}

// The ratio in force when the run started goes into its record; a run without noise
// has none.
void BandConditionsWindowTest::checkedRun_keepsTheRatioItWasHeardAt()
{
    const auto checkRun = [this](const QString &text) {
        memoAdapter().setText(text);
        memoAdapter().setSelStart(0);
        QTest::mouseClick(child<QPushButton>(QStringLiteral("btnText")), Qt::LeftButton);
        child<QAction>(QStringLiteral("mnuCheckCopy"))->trigger();
        auto *check = m_window->findChild<CheckCopyWindow *>();
        // A failure here leaves only the lambda, not the test; the record count further down would
        // still show a run that was not stored.
        QVERIFY(check);
        check->findChild<QPlainTextEdit *>(QStringLiteral("copyEdit"))->setPlainText(text);
        QTest::mouseClick(check->findChild<QPushButton *>(QStringLiteral("btnCheck")),
                          Qt::LeftButton);
    };
    checkRun(QStringLiteral("CQ"));
    BandConditionsWindow *band = openBand();
    QVERIFY(band);
    toggle(part<QGroupBox>(band, "noiseGroup"));
    type(part<QDoubleSpinBox>(band, "snrSpin"), QStringLiteral("-4.5"));
    checkRun(QStringLiteral("TEST"));

    const keyloft::shell::HistoryReadResult history =
        keyloft::shell::loadHistory(tools().historyPath());
    QCOMPARE(history.records.size(), 2);
    QCOMPARE(history.records[0].snrTenthsDb, std::nullopt);
    // Stored in whole tenths of a decibel: -4.5 dB becomes -45. The first run has no value rather
    // than 0, which would be a real ratio.
    QCOMPARE(history.records[1].snrTenthsDb, std::optional(-45));
    QVERIFY(testfiles::readFile(tools().historyPath()).startsWith("keyloft-history 5\n"));
}

QTEST_MAIN(BandConditionsWindowTest)
#include "bandconditionswindow_test.moc"
