// Practice > Pileup... on the real main window, its sound read by a player that stands
// in for the sound server: the samples pass only as the test plays them, so every
// action of the scripted learner falls on a known sample. The window's log check, rate
// and score are the core's for the same actions at the same samples.
#include "app/pileup/pileupwindow.h"
#include "app/practicemenu/practicetools.h"
#include "app/practiceparts/practicesettings.h"
#include "app/widgets/designfonts.h"
#include "keying/samplesource.h"
#include "pileupplayer.h"
#include "practice/pileup/livepileup.h"
#include "practice/pileup/pileup.h"
#include "practice/pileup/pileupsound.h"
#include "windowfixture.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <functional>
#include <vector>

using keyloft::app::PileupWindow;
using keyloft::app::PileupWindowSettings;
using keyloft::app::PracticeSettings;
using keyloft::practice::LivePileup;
using keyloft::practice::Pileup;
using keyloft::practice::PileupCaller;
using keyloft::practice::PileupResult;
using keyloft::practice::PileupSettings;
using keyloft::practice::PileupSound;
using keyloft::practice::PileupVerdict;

namespace {

// One action of the learner, at the sample of the pileup heard then.
struct LearnerAction
{
    enum Kind
    {
        Cq,
        Answer,
        Exchange,
        End
    } kind;
    std::int64_t at;
    QString text;
};

// The actions replayed on the core alone, rendered in the same pieces: what the window
// should have come to.
PileupResult replayOnCore(const PileupSettings &settings, const std::vector<LearnerAction> &actions)
{
    Pileup pileup(settings);
    PileupSound sound(settings);
    std::vector<std::int16_t> piece(kPileupPiece);
    std::int64_t position = 0;
    for (const LearnerAction &action : actions) {
        while (position < action.at) {
            sound.render(pileup, piece.data(), piece.size());
            position += kPileupPiece;
        }
        switch (action.kind) {
        case LearnerAction::Cq:
            pileup.callCq(action.at);
            break;
        case LearnerAction::Answer:
            pileup.answer(action.at, action.text);
            break;
        case LearnerAction::Exchange:
            pileup.sendExchange(action.at, action.text);
            break;
        case LearnerAction::End:
            return pileup.end(action.at);
        }
    }
    return {};
}

} // namespace

class PileupWindowTest : public QObject, protected WindowFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { keyloft::app::installDesignFontFallbacks(); }
    void init()
    {
        QVERIFY(openWindow());
        m_player = std::make_unique<PileupPlayer>();
        tools().setPileupPlayer(*m_player);
    }
    void cleanup()
    {
        closeWindow();
        m_player.reset();
    }

    // A learner works a right QSO, a wrong exchange and a wrong callsign, and ends with
    // Escape: the window's log, check, rate and score are the core's; the main window's
    // send panel is held until the pileup's last sound has been heard.
    void scriptedLearner_windowShowsTheCoresCheck()
    {
        PileupWindowSettings kept;
        kept.callers = 4;
        kept.activityPercent = 100;
        kept.seed = 4242;
        kept.minutes = 10;
        kept.ownCall = QStringLiteral("k1lt");
        PracticeSettings(tools().settingsPath()).setPileup(kept);
        PileupWindow *pileup = open();
        QVERIFY(pileup);
        QVERIFY(sendPanelEnabled());

        std::vector<LearnerAction> actions;
        const auto heard = [this] { return m_player->heardInPileup(); };
        const auto onAir = [&] {
            return pileup->pileup()->inspect([&](const Pileup &p) {
                std::vector<PileupCaller> callers;
                for (const int i : p.callersOnAir(heard()))
                    callers.push_back(p.callers()[static_cast<std::size_t>(i)]);
                return callers;
            });
        };
        auto *entry = pileup->findChild<QLineEdit *>(QStringLiteral("entryEdit"));
        auto *entryLabel = pileup->findChild<QLabel *>(QStringLiteral("entryLabel"));
        const auto type = [&](LearnerAction::Kind kind, const QString &text) {
            actions.push_back({kind, heard(), text});
            QTest::keyClicks(entry, text);
            QTest::keyClick(entry, Qt::Key_Return);
        };

        m_player->play(pileupSamples(0.5));
        QTest::keyClick(pileup, Qt::Key_F1);
        actions.push_back({LearnerAction::Cq, 0, {}});
        QCOMPARE(actions.back().at, 0);
        QVERIFY(m_player->plays());
        QVERIFY(!sendPanelEnabled());
        QVERIFY(entryLabel->text().contains(QStringLiteral("sign")));

        m_player->play(pileupSamples(6));
        std::vector<PileupCaller> calling = onAir();
        QVERIFY(calling.size() >= 2);
        type(LearnerAction::Answer, calling[0].call);
        QVERIFY(pileup->expectsExchange());
        QVERIFY(entryLabel->text().contains(calling[0].call));
        m_player->play(pileupSamples(4));
        type(LearnerAction::Exchange, calling[0].exchange);
        QVERIFY(!pileup->expectsExchange());
        auto *log = pileup->findChild<QTableWidget *>(QStringLiteral("logTable"));
        QCOMPARE(log->rowCount(), 1);
        QCOMPARE(log->item(0, 0)->text(), calling[0].call);

        m_player->play(pileupSamples(3));
        calling = onAir();
        QVERIFY(!calling.empty());
        type(LearnerAction::Answer, calling[0].call);
        m_player->play(pileupSamples(4));
        type(LearnerAction::Exchange, QStringLiteral("5NN 9999"));

        // A callsign nobody has: the nearest asks "?", and the QSO is logged all the same.
        m_player->play(pileupSamples(3));
        type(LearnerAction::Answer, QStringLiteral("ZZ0ZZZ"));
        m_player->play(pileupSamples(3));
        type(LearnerAction::Exchange, QStringLiteral("123"));
        QCOMPARE(log->rowCount(), 3);

        m_player->play(pileupSamples(2));
        actions.push_back({LearnerAction::End, heard(), {}});
        QTest::keyClick(pileup, Qt::Key_Escape);
        QVERIFY(pileup->isVisible());
        QVERIFY(pileup->result());

        PileupSettings settings;
        settings.callers = 4;
        settings.minWpm = kept.minWpm;
        settings.maxWpm = kept.maxWpm;
        settings.activityPercent = 100;
        settings.seed = 4242;
        settings.ownCall = QStringLiteral("K1LT");
        settings.pitchHz = host().pitchHz();
        settings.sampleRate = kPileupRate;
        const PileupResult core = replayOnCore(settings, actions);
        const PileupResult &shown = *pileup->result();
        QCOMPARE(shown.verdicts, core.verdicts);
        QCOMPARE(shown.verdicts,
                 QList<PileupVerdict>({PileupVerdict::Right, PileupVerdict::WrongExchange,
                                       PileupVerdict::WrongCall}));
        QCOMPARE(shown.seconds, core.seconds);
        QCOMPARE(shown.score(), 0);

        auto *check = pileup->findChild<QTableWidget *>(QStringLiteral("checkTable"));
        QCOMPARE(check->rowCount(), 3);
        QCOMPARE(check->item(0, 4)->text(), QStringLiteral("right"));
        QCOMPARE(check->item(1, 4)->text(), QStringLiteral("wrong exchange"));
        QCOMPARE(check->item(2, 4)->text(), QStringLiteral("wrong callsign"));
        QCOMPARE(check->item(2, 2)->text(), QStringLiteral("nobody"));
        const QString summary = pileup->findChild<QLabel *>(QStringLiteral("summaryLabel"))->text();
        QVERIFY2(summary.startsWith(
                     QStringLiteral("3 QSOs: 1 right, 1 wrong callsign, 1 wrong exchange.")),
                 qPrintable(summary));
        QVERIFY2(summary.contains(
                     QStringLiteral("Rate: %1 QSOs per hour").arg(qRound(core.ratePerHour()))),
                 qPrintable(summary));
        QVERIFY2(summary.contains(QStringLiteral("Score: %1.").arg(core.score())),
                 qPrintable(summary));
        QVERIFY(m_player->loudest() > 1000);

        // The sound is given back once what was under way at the end has been heard.
        const std::int64_t last =
            pileup->pileup()->inspect([](const Pileup &p) { return p.lastEnd(); });
        while (heard() < last) {
            QVERIFY(!sendPanelEnabled());
            m_player->play(kPileupPiece * 8);
            pileup->follow();
        }
        QVERIFY(!m_player->plays());
        QVERIFY(sendPanelEnabled());
    }

    // The set time ends the pileup by itself, when it is heard.
    void setTime_endsThePileup()
    {
        PileupWindowSettings kept;
        kept.minutes = 1;
        PracticeSettings(tools().settingsPath()).setPileup(kept);
        PileupWindow *pileup = open();
        QVERIFY(pileup);
        QTest::keyClick(pileup, Qt::Key_F1);
        const std::int64_t before = pileupSamples(59.5);
        m_player->play(before);
        pileup->follow();
        QVERIFY(pileup->isUnderWay());
        m_player->play(pileupSamples(1));
        pileup->follow();
        QVERIFY(!pileup->isUnderWay());
        QVERIFY(pileup->result());
        QCOMPARE(pileup->result()->seconds, double(before + pileupSamples(1)) / kPileupRate);
    }

    // While another sound is under way the pileup does not start; while it sounds,
    // the others are told why they cannot.
    void oneSoundAtATime()
    {
        PileupWindow *pileup = open();
        QVERIFY(pileup);
        pileup->setStartBlocked(QStringLiteral("Blind Copy is under way: end it first."));
        QTest::keyClick(pileup, Qt::Key_F1);
        QVERIFY(!m_player->plays());
        QVERIFY(!pileup->isUnderWay());
        QCOMPARE(pileup->findChild<QLabel *>(QStringLiteral("statusLabel"))->text(),
                 QStringLiteral("Blind Copy is under way: end it first."));
        pileup->setStartBlocked({});
        QTest::keyClick(pileup, Qt::Key_F1);
        QVERIFY(pileup->isUnderWay());
        // Closed while it sounds: it ends, and the sound is given back at once.
        pileup->close();
        QVERIFY(!m_player->plays());
        QVERIFY(sendPanelEnabled());
    }

    // The settings are kept in practice.ini when a pileup starts, and every control has
    // a name for a screen reader.
    void settingsKept_andEveryControlNamed()
    {
        PileupWindow *pileup = open();
        QVERIFY(pileup);
        const auto spin = [pileup](const char *name) {
            return pileup->findChild<QSpinBox *>(QLatin1String(name));
        };
        spin("callersSpin")->setValue(7);
        spin("maxWpmSpin")->setValue(40);
        spin("minWpmSpin")->setValue(45);
        QCOMPARE(spin("maxWpmSpin")->value(), 45);
        spin("activitySpin")->setValue(80);
        spin("seedSpin")->setValue(31337);
        spin("minutesSpin")->setValue(3);
        pileup->findChild<QLineEdit *>(QStringLiteral("ownCallEdit"))->setText(u"dl1xyz"_qs);
        QTest::keyClick(pileup, Qt::Key_F1);
        const PileupWindowSettings kept = PracticeSettings(tools().settingsPath()).pileup();
        QCOMPARE(kept.callers, 7);
        QCOMPARE(kept.minWpm, 45);
        QCOMPARE(kept.maxWpm, 45);
        QCOMPARE(kept.activityPercent, 80);
        QCOMPARE(kept.seed, 31337u);
        QCOMPARE(kept.minutes, 3);
        QCOMPARE(kept.ownCall, QStringLiteral("DL1XYZ"));
        QCOMPARE(pileup->pileup()->inspect([](const Pileup &p) { return p.settings().callers; }),
                 7);

        for (const QWidget *control : pileup->findChildren<QWidget *>()) {
            if (qobject_cast<const QAbstractSpinBox *>(control) ||
                qobject_cast<const QLineEdit *>(control) ||
                qobject_cast<const QAbstractButton *>(control) ||
                qobject_cast<const QTableWidget *>(control)) {
                // The parts of a spin box or a table are named by it.
                const QWidget *owner = control->parentWidget();
                while (owner && !qobject_cast<const QAbstractSpinBox *>(owner) &&
                       !qobject_cast<const QAbstractScrollArea *>(owner))
                    owner = owner->parentWidget();
                if (owner)
                    continue;
                QVERIFY2(!control->accessibleName().isEmpty(), control->metaObject()->className());
            }
        }
    }

    void menuItem_opensTheWindowBesideTheMainWindow()
    {
        auto *item = child<QAction>(QStringLiteral("mnuPileup"));
        QCOMPARE(item->text(), QStringLiteral("&Pileup..."));
        QVERIFY(item->isEnabled());
        item->trigger();
        auto *pileup = window().findChild<PileupWindow *>();
        QVERIFY(pileup);
        QVERIFY(pileup->isVisible());
    }

private:
    keyloft::app::PracticeTools &tools() const { return window().practiceTools(); }
    PileupWindow *open()
    {
        tools().openPileup();
        auto *found = window().findChild<PileupWindow *>();
        return found && QTest::qWaitForWindowExposed(found) ? found : nullptr;
    }

    std::unique_ptr<PileupPlayer> m_player;
};

QTEST_MAIN(PileupWindowTest)
#include "pileupwindow_test.moc"
