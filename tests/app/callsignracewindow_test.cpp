// Practice > Callsign Race... on the real main window and a virtual clock: callsigns
// heard one at a time in standard timing at the race's speed, typed and logged with
// Enter, F6 for a repeat, Escape ending the race; the table, the score and the record
// in the history; the one sound the Practice windows share.
#include "app/band/bandconditionswindow.h"
#include "app/drill/drillwindow.h"
#include "app/practicemenu/practicetools.h"
#include "app/race/callsignracewindow.h"
#include "app/widgets/designfonts.h"
#include "keying/codetable.h"
#include "modalscript.h"
#include "scoring/racescore.h"
#include "scriptedrandom.h"
#include "shell/historyfile.h"
#include "testfiles.h"
#include "windowfixture.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

using keyloft::app::CallsignRaceWindow;
using keyloft::keying::SampleSegment;
using keyloft::practice::CallsignRace;
using keyloft::shell::HistoryRecord;

namespace {

// What the clock sounded from segment `from` on, read back as Morse: the characters,
// and the length of a dot in samples (0 when nothing sounded). Elements are told apart
// by their lengths against the shortest tone, so a callsign is read whatever its speed.
struct Heard
{
    QString text;
    double dotSamples = 0;
};

Heard heardSince(const std::vector<SampleSegment> &segments, std::size_t from)
{
    Heard heard;
    std::int64_t shortest = 0;
    for (std::size_t i = from; i < segments.size(); ++i) {
        if (segments[i].tone && (shortest == 0 || segments[i].length < shortest))
            shortest = segments[i].length;
    }
    if (shortest == 0)
        return heard;
    heard.dotSamples = double(shortest);
    QString elements;
    const auto letter = [&] {
        if (elements.isEmpty())
            return;
        QChar found(u'?');
        for (char16_t code = 1; code < 128; ++code) {
            const auto morse = keyloft::keying::lookupMorse(code);
            if (morse.kind == keyloft::keying::MorseCode::Kind::Elements &&
                QLatin1String(morse.elements.data(), qsizetype(morse.elements.size())) == elements)
                found = QChar(code);
        }
        heard.text += found;
        elements.clear();
    };
    for (std::size_t i = from; i < segments.size(); ++i) {
        if (segments[i].tone)
            elements += segments[i].length < 2 * shortest ? u'.' : u'-';
        else if (segments[i].length >= 2 * shortest)
            letter();
    }
    letter();
    return heard;
}

// A dot of standard timing at wpm, in samples at 48 kHz: 1.2 s / wpm.
double dotAt(int wpm)
{
    return 48000 * 1.2 / wpm;
}

} // namespace

class CallsignRaceWindowTest : public QObject, protected WindowFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { keyloft::app::installDesignFontFallbacks(); }
    void init()
    {
        QVERIFY(openWindow());
        tools().setCourseClock(clock());
    }
    void cleanup() { closeWindow(); }

    // Five callsigns, each heard once (twice after F6) in standard timing at the
    // race's speed, typed in lower case and logged with Enter: right ones make the
    // next one wpm faster and score their length times their speed, halved after a
    // repeat; wrong ones score nothing and make the next two slower. The table shows
    // each as it is logged, the score line the total, and the race goes into the
    // history as the window showed it.
    void race_heardTypedScoredAndKept_data()
    {
        QTest::addColumn<QStringList>("plan"); // per callsign: right, wrong, nothing; + F6
        QTest::addColumn<QList<int>>("speeds");
        QTest::addColumn<int>("lastWpm");
        QTest::newRow("right, wrong, repeated and right, nothing, repeated and wrong")
            << QStringList{"right", "wrong", "F6 right", "nothing", "F6 wrong"}
            << QList<int>{20, 21, 19, 20, 18} << 16;
        QTest::newRow("all right") << QStringList{"right", "right", "right", "right", "right"}
                                   << QList<int>{20, 21, 22, 23, 24} << 25;
    }
    void race_heardTypedScoredAndKept()
    {
        QFETCH(QStringList, plan);
        QFETCH(QList<int>, speeds);
        QFETCH(int, lastWpm);
        CallsignRaceWindow *race = openRace();
        QVERIFY(race);
        race->findChild<QSpinBox *>(QStringLiteral("callsignsSpin"))->setValue(5);
        QTest::keyClick(race, Qt::Key_Return);
        QVERIFY(race->isRunning());
        QVERIFY(!sendPanelEnabled());
        auto *copy = race->findChild<QLineEdit *>(QStringLiteral("copyEdit"));
        auto *table = race->findChild<QTableWidget *>(QStringLiteral("resultTable"));

        int total = 0;
        for (int i = 0; i < plan.size(); ++i) {
            const std::size_t from = clock().segments().size();
            QTRY_VERIFY(race->awaitedSince().has_value());
            const QString callsign = race->race()->current();
            const bool repeat = plan.at(i).startsWith(QStringLiteral("F6"));
            if (repeat) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
                QVERIFY(!race->awaitedSince().has_value());
                QTRY_VERIFY(race->awaitedSince().has_value());
            }
            // Sounded once, or twice after F6, at the race's speed.
            const Heard heard = heardSince(clock().segments(), from);
            QCOMPARE(heard.text, repeat ? callsign + callsign : callsign);
            QVERIFY2(qAbs(heard.dotSamples - dotAt(speeds.at(i))) <= 1,
                     qPrintable(QStringLiteral("dot of %1 samples at %2 wpm")
                                    .arg(heard.dotSamples)
                                    .arg(speeds.at(i))));

            const bool right = plan.at(i).endsWith(QStringLiteral("right"));
            const QString typed = right ? callsign.toLower()
                                  : plan.at(i).endsWith(QStringLiteral("wrong")) ? callsign + u'x'
                                                                                 : QString();
            QCOMPARE(QApplication::focusWidget(), copy);
            QTest::keyClicks(copy, typed);
            QCOMPARE(copy->text(), typed.toUpper());
            QTest::keyClick(copy, Qt::Key_Return);
            QCOMPARE(race->race()->answered(), i + 1);
            QVERIFY(copy->text().isEmpty());

            const int points =
                keyloft::scoring::racePoints(int(callsign.size()), speeds.at(i), right, repeat);
            total += points;
            const QStringList row = cells(table, i);
            QCOMPARE(row.mid(0, 4),
                     (QStringList{QString::number(i + 1), callsign,
                                  typed.isEmpty() ? QStringLiteral("(nothing)") : typed.toUpper(),
                                  QStringLiteral("%1 wpm").arg(speeds.at(i))}));
            QVERIFY2(row.at(4).endsWith(QStringLiteral(" ms")), qPrintable(row.at(4)));
            QCOMPARE(row.mid(5),
                     (QStringList{repeat ? QStringLiteral("twice") : QStringLiteral("once"),
                                  QString::number(points)}));
            QVERIFY2(label(race, "scoreLabel")
                         .startsWith(QStringLiteral("Score: %1 points, ").arg(total)),
                     qPrintable(label(race, "scoreLabel")));
        }
        QTRY_VERIFY(!race->isRunning());
        QVERIFY(sendPanelEnabled());
        QCOMPARE(race->race()->wpm(), lastWpm);
        QVERIFY2(label(race, "statusLabel")
                     .startsWith(QStringLiteral("Race over: %1 points, ").arg(total)),
                 qPrintable(label(race, "statusLabel")));

        const QList<HistoryRecord> records =
            keyloft::shell::loadHistory(tools().historyPath()).records;
        QCOMPARE(records.size(), 1);
        const HistoryRecord &record = records.first();
        QCOMPARE(record.kind, HistoryRecord::RunKind::Race);
        QCOMPARE(record.snrTenthsDb, std::nullopt);
        QCOMPARE(record.race.size(), 5);
        for (int i = 0; i < 5; ++i) {
            const QStringList row = cells(table, i);
            const keyloft::shell::RaceCallsign &kept = record.race.at(i);
            const QString typed = row.at(2) == QStringLiteral("(nothing)") ? QString() : row.at(2);
            QCOMPARE((QStringList{kept.sent, kept.typed, QStringLiteral("%1 wpm").arg(kept.wpm),
                                  QStringLiteral("%1 ms").arg(kept.reactionMs),
                                  kept.repeated ? QStringLiteral("twice") : QStringLiteral("once"),
                                  QString::number(kept.points)}),
                     (QStringList{row.at(1), typed, row.at(3), row.at(4), row.at(5), row.at(6)}));
        }
        QCOMPARE(keyloft::shell::loadHistory(tools().historyPath()).status,
                 keyloft::shell::HistoryReadResult::Status::Read);
        QVERIFY(testfiles::readFile(tools().historyPath()).startsWith("keyloft-history 6\n"));
    }

    // Enter pressed while the callsign still sounds logs the copy as it stood then,
    // judged once the sound has ended, at 0 ms; F6 meanwhile does nothing more.
    void enterBeforeTheSoundEnded_takesTheCopyAsItStood()
    {
        CallsignRaceWindow *race = openRace();
        race->findChild<QSpinBox *>(QStringLiteral("callsignsSpin"))->setValue(5);
        QTest::keyClick(race, Qt::Key_Return);
        auto *copy = race->findChild<QLineEdit *>(QStringLiteral("copyEdit"));
        const std::size_t before = clock().segments().size();
        // The callsign is keyed a character each time the event loop comes round.
        const auto toneSince = [&] {
            for (std::size_t i = before; i < clock().segments().size(); ++i) {
                if (clock().segments()[i].tone)
                    return true;
            }
            return false;
        };
        while (!toneSince())
            QCoreApplication::processEvents();
        QVERIFY(!race->awaitedSince().has_value());
        const QString callsign = race->race()->current();
        QTest::keyClicks(copy, callsign);
        QTest::keyClick(copy, Qt::Key_Return);
        QTest::keyClicks(copy, QStringLiteral("X"));
        QTest::keyClick(copy, Qt::Key_F6);
        QCOMPARE(race->race()->answered(), 0);
        QTRY_COMPARE(race->race()->answered(), 1);
        const CallsignRace::Result &result = race->race()->results().front();
        QCOMPARE(result.typed, callsign);
        QVERIFY(result.right);
        QVERIFY(!result.repeated);
        QCOMPARE(result.reactionMs, 0);
        QCOMPARE(heardSince(clock().segments(), before).text.left(callsign.size()), callsign);
        QTest::keyClick(copy, Qt::Key_Escape);
        QVERIFY(!race->isRunning());
    }

    // Escape ends a race and keeps what was answered; with nothing answered nothing is
    // kept; Escape once more closes the window.
    void escape_endsTheRace_data()
    {
        QTest::addColumn<int>("answers");
        QTest::newRow("two answered") << 2;
        QTest::newRow("none answered") << 0;
    }
    void escape_endsTheRace()
    {
        QFETCH(int, answers);
        CallsignRaceWindow *race = openRace();
        QTest::keyClick(race, Qt::Key_Return);
        auto *copy = race->findChild<QLineEdit *>(QStringLiteral("copyEdit"));
        for (int i = 0; i < answers; ++i) {
            QTRY_VERIFY(race->awaitedSince().has_value());
            QTest::keyClicks(copy, race->race()->current());
            QTest::keyClick(copy, Qt::Key_Return);
        }
        QTRY_VERIFY(race->awaitedSince().has_value());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!race->isRunning());
        QVERIFY(race->isVisible());
        QCOMPARE(race->race()->answered(), answers);
        const QList<HistoryRecord> records =
            keyloft::shell::loadHistory(tools().historyPath()).records;
        QCOMPARE(records.size(), answers > 0 ? 1 : 0);
        if (answers > 0) {
            QCOMPARE(records.first().race.size(), answers);
            QVERIFY2(label(race, "statusLabel")
                         .startsWith(QStringLiteral("Race ended after 2 of 50 callsigns: ")),
                     qPrintable(label(race, "statusLabel")));
        } else {
            QCOMPARE(label(race, "statusLabel"),
                     QStringLiteral("Ended before any answer. Press Enter to start again."));
        }

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!race->isVisible());
    }

    // From the learner's own list: only its callsigns. The list is kept in the Practice
    // menu's settings with the rest of the race's, and read again at the next opening.
    void ownList_racesOnlyItsCallsigns()
    {
        const QString list = m_dataHome->filePath(QStringLiteral("calls.txt"));
        QVERIFY(testfiles::writeFile(list, "k1abc\nDL/W9XY/P\n\nnot a call\n"));
        {
            QSettings settings(tools().settingsPath(), QSettings::IniFormat);
            settings.setValue(QStringLiteral("Race/OwnList"), true);
            settings.setValue(QStringLiteral("Race/OwnCallsigns"), list);
            settings.setValue(QStringLiteral("Race/StartWpm"), 26);
        }
        CallsignRaceWindow *race = openRace();
        QCOMPARE(race->findChild<QComboBox *>(QStringLiteral("sourceCombo"))->currentIndex(), 1);
        QCOMPARE(race->findChild<QSpinBox *>(QStringLiteral("startWpmSpin"))->value(), 26);
        race->findChild<QSpinBox *>(QStringLiteral("callsignsSpin"))->setValue(6);
        QTest::keyClick(race, Qt::Key_Return);
        auto *copy = race->findChild<QLineEdit *>(QStringLiteral("copyEdit"));
        QStringList heard;
        while (race->isRunning()) {
            QTRY_VERIFY(race->awaitedSince().has_value() || !race->isRunning());
            if (!race->isRunning())
                break;
            heard << race->race()->current();
            QTest::keyClick(copy, Qt::Key_Return);
        }
        QCOMPARE(heard.size(), 6);
        for (const QString &callsign : heard)
            QVERIFY2(callsign == QStringLiteral("K1ABC") || callsign == QStringLiteral("DL/W9XY/P"),
                     qPrintable(callsign));
        race->close();
        QCOMPARE(QSettings(tools().settingsPath(), QSettings::IniFormat)
                     .value(QStringLiteral("Race/Callsigns"))
                     .toInt(),
                 6);
    }

    // Choose List... reads the list at once: it is chosen, named, and what was read of it
    // is told; the lines that are no callsign are left out.
    void chooseList_readsAndChoosesIt()
    {
        const QString list = m_dataHome->filePath(QStringLiteral("calls.txt"));
        QVERIFY(testfiles::writeFile(list, "k1abc\nDL/W9XY/P\nnot a call\n"));
        CallsignRaceWindow *race = openRace();
        auto *source = race->findChild<QComboBox *>(QStringLiteral("sourceCombo"));
        QCOMPARE(source->currentIndex(), 0);
        ModalScript script({list});
        QTest::mouseClick(race->findChild<QPushButton *>(QStringLiteral("btnChooseList")),
                          Qt::LeftButton);
        QCOMPARE(script.seen().size(), 1);
        QCOMPARE(source->currentIndex(), 1);
        QCOMPARE(label(race, "listLabel"), QDir::toNativeSeparators(list));
        QCOMPARE(label(race, "statusLabel"), QStringLiteral("2 callsigns read from calls.txt."));
    }

    // The own list chosen, but no file to read: the race does not start, and says why.
    void ownList_unreadable_refusedWithItsReason()
    {
        {
            QSettings settings(tools().settingsPath(), QSettings::IniFormat);
            settings.setValue(QStringLiteral("Race/OwnList"), true);
            settings.setValue(QStringLiteral("Race/OwnCallsigns"),
                              m_dataHome->filePath(QStringLiteral("gone.txt")));
        }
        CallsignRaceWindow *race = openRace();
        ModalScript script({QStringLiteral("ok")});
        QTest::mouseClick(race->findChild<QPushButton *>(QStringLiteral("btnStart")),
                          Qt::LeftButton);
        QVERIFY(!race->isRunning());
        QCOMPARE(script.seen().size(), 1);
        QVERIFY2(script.seen().first().startsWith(QStringLiteral("Error: ")) &&
                     script.seen().first().contains(QStringLiteral("gone.txt")),
                 qPrintable(script.seen().first()));
    }

    // One sound at a time: while the drill runs the race does not start, and says why;
    // while the race runs the drill does not, nor do the main window's runs.
    void oneSoundAtATime_withTheDrill()
    {
        child<QAction>(QStringLiteral("mnuCharacterDrill"))->trigger();
        auto *drill = m_window->findChild<keyloft::app::DrillWindow *>();
        QVERIFY(drill);
        QTest::keyClick(drill, Qt::Key_Return);
        QVERIFY(drill->isRunning());
        CallsignRaceWindow *race = openRace();
        QTest::keyClick(race, Qt::Key_Return);
        QVERIFY(!race->isRunning());
        QCOMPARE(label(race, "statusLabel"),
                 QStringLiteral("The character drill is under way: end it first."));
        drill->stop();
        QTRY_VERIFY(!drill->isRunning());

        race->activateWindow();
        QTest::keyClick(race, Qt::Key_Return);
        QVERIFY(race->isRunning());
        QVERIFY(!sendPanelEnabled());
        drill->start();
        QVERIFY(!drill->isRunning());
        QTest::keyClick(race->findChild<QLineEdit *>(QStringLiteral("copyEdit")), Qt::Key_Escape);
        QTRY_VERIFY(!race->isRunning());
        QVERIFY(sendPanelEnabled());
    }

    // The race sounds through the band conditions in force, says which, and its record
    // keeps the noise's ratio.
    void bandConditions_toldAndKept()
    {
        CallsignRaceWindow *race = openRace();
        auto *line = race->findChild<QLabel *>(QStringLiteral("bandLabel"));
        QVERIFY(line->isHidden());
        child<QAction>(QStringLiteral("mnuBandConditions"))->trigger();
        auto *band = m_window->findChild<keyloft::app::BandConditionsWindow *>();
        QVERIFY(band);
        keyloft::app::BandSettings settings;
        settings.noiseOn = true;
        settings.noise.snrDb = -4.5;
        emit band->changed(settings);
        QVERIFY(!line->isHidden());
        QCOMPARE(line->text(), QStringLiteral("Band conditions: noise at -4.5 dB"));

        race->activateWindow();
        QTest::keyClick(race, Qt::Key_Return);
        QTRY_VERIFY(race->awaitedSince().has_value());
        auto *copy = race->findChild<QLineEdit *>(QStringLiteral("copyEdit"));
        QTest::keyClicks(copy, race->race()->current());
        QTest::keyClick(copy, Qt::Key_Return);
        QTest::keyClick(copy, Qt::Key_Escape);
        const QList<HistoryRecord> records =
            keyloft::shell::loadHistory(tools().historyPath()).records;
        QCOMPARE(records.size(), 1);
        QCOMPARE(records.first().snrTenthsDb, std::optional(-45));
    }

private:
    keyloft::app::PracticeTools &tools() const { return m_window->practiceTools(); }
    CallsignRaceWindow *openRace() const
    {
        child<QAction>(QStringLiteral("mnuCallsignRace"))->trigger();
        auto *race = m_window->findChild<CallsignRaceWindow *>();
        if (!race || !QTest::qWaitForWindowExposed(race))
            return nullptr;
        // Each race drawn from a seed of the script: the same callsigns every time.
        auto random = std::make_unique<ScriptedRandom>();
        random->script = {4242, 4243, 4244};
        race->setRandomSource(std::move(random));
        return race;
    }
    static QString label(CallsignRaceWindow *race, const char *name)
    {
        return race->findChild<QLabel *>(QString::fromLatin1(name))->text();
    }
    static QStringList cells(const QTableWidget *table, int row)
    {
        QStringList texts;
        for (int column = 0; column < table->columnCount(); ++column)
            texts << table->item(row, column)->text();
        return texts;
    }
};

QTEST_MAIN(CallsignRaceWindowTest)
#include "callsignracewindow_test.moc"
