// Practice > Character Drill... on the real main window and a virtual clock: keys
// answered one character at a time, the speed following them, Escape ending the
// drill, and its record in the history.
#include "app/drill/drillwindow.h"
#include "app/practicemenu/practicetools.h"
#include "app/widgets/designfonts.h"
#include "checkrecords.h"
#include "countingvoice.h"
#include "shell/historyfile.h"
#include "windowfixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

using keyloft::app::DrillWindow;
using keyloft::shell::HistoryRecord;

class DrillWindowTest : public QObject, protected WindowFixture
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

    // Six characters of lesson 1 (K and M) answered by their keys, right or every
    // other one wrong: judged at once, the speed one wpm up after each right answer
    // and one down after each wrong one, the drill kept in the history when it ends.
    void drill_answeredByKeysAndKept_data()
    {
        QTest::addColumn<bool>("everyOtherWrong");
        QTest::addColumn<int>("correct");
        QTest::addColumn<int>("lastWpm");
        QTest::addColumn<QString>("score");
        QTest::newRow("all right") << false << 6 << 26 << "100.0 %";
        QTest::newRow("every other wrong") << true << 3 << 20 << "50.0 %";
    }
    void drill_answeredByKeysAndKept()
    {
        QFETCH(bool, everyOtherWrong);
        QFETCH(int, correct);
        QFETCH(int, lastWpm);
        QFETCH(QString, score);
        DrillWindow *drill = openDrill();
        QVERIFY(drill);
        drill->findChild<QSpinBox *>(QStringLiteral("lengthSpin"))->setValue(6);
        drill->findChild<QSpinBox *>(QStringLiteral("timeLimitSpin"))->setValue(5000);
        QTest::keyClick(drill, Qt::Key_Return);

        QString sent;
        for (int i = 0; i < 6; ++i) {
            QTRY_VERIFY(drill->awaitedSince().has_value());
            const QChar character(drill->drill()->drawn());
            sent += character;
            const bool wrong = everyOtherWrong && i % 2 == 1;
            const QChar key = wrong ? (character == u'K' ? u'M' : u'K') : character;
            // Pressed as a learner would, in lower case, on whatever has the focus.
            QTest::keyClick(QApplication::focusWidget(), key.toLower().toLatin1());
            QTRY_COMPARE(drill->drill()->answered(), i + 1);
            const QString verdict = label(drill, "verdictLabel");
            QVERIFY2(
                verdict.startsWith(
                    wrong ? QStringLiteral("Wrong: it was %1, you pressed %2").arg(character, key)
                          : QStringLiteral("Right")),
                qPrintable(verdict));
        }
        QTRY_VERIFY(!drill->isRunning());
        for (const QChar ch : sent)
            QVERIFY2(ch == u'K' || ch == u'M', qPrintable(sent));
        QVERIFY2(label(drill, "statusLabel")
                     .startsWith(QStringLiteral("%1: %2 of 6 right").arg(score).arg(correct)),
                 qPrintable(label(drill, "statusLabel")));

        const keyloft::shell::HistoryReadResult history =
            keyloft::shell::loadHistory(tools().historyPath());
        QCOMPARE(history.records.size(), 1);
        const HistoryRecord &record = history.records.first();
        QCOMPARE(record.kind, HistoryRecord::RunKind::Drill);
        QCOMPARE(record.sent, 6);
        QCOMPARE(record.correct, correct);
        QVERIFY(record.drill.has_value());
        QCOMPARE(record.drill->firstWpm, 20);
        QCOMPARE(record.drill->lastWpm, lastWpm);
        for (const auto &[code, counts] : record.characters)
            QVERIFY(counts.reactionMs.has_value() && *counts.reactionMs >= 0);
    }

    // With the voice on, the character is said after its answer with right or wrong;
    // once the time limit has passed without an answer it is said then, and only the
    // verdict after the answer. The drill goes on behind what is said.
    void voice_saysTheCharacterAndTheVerdict_data()
    {
        QTest::addColumn<int>("timeLimitMs");
        QTest::addColumn<bool>("wrong");
        QTest::addColumn<QList<qint64>>("said"); // characters of each saying
        // "K, right": the character, a comma and the verdict.
        QTest::newRow("answered in time") << 10000 << false << QList<qint64>{8};
        // "K", then "wrong".
        QTest::newRow("the time limit passed") << 200 << true << QList<qint64>{1, 5};
    }
    void voice_saysTheCharacterAndTheVerdict()
    {
        QFETCH(int, timeLimitMs);
        QFETCH(bool, wrong);
        QFETCH(QList<qint64>, said);
        tools().setVoice(CountingVoice::renderer());
        DrillWindow *drill = openDrill();
        QVERIFY(drill);
        drill->findChild<QCheckBox *>(QStringLiteral("sayCharacterBox"))->setChecked(true);
        drill->findChild<QCheckBox *>(QStringLiteral("sayRightWrongBox"))->setChecked(true);
        drill->findChild<QSpinBox *>(QStringLiteral("lengthSpin"))->setValue(5);
        drill->findChild<QSpinBox *>(QStringLiteral("timeLimitSpin"))->setValue(timeLimitMs);
        QTest::keyClick(drill, Qt::Key_Return);
        QTRY_VERIFY(drill->awaitedSince().has_value());
        const auto sayings = [this] {
            QList<qint64> lengths;
            for (const auto &segment : clock().segments()) {
                if (segment.clip)
                    lengths << segment.length / CountingVoice::kSamplesPerCharacter;
            }
            return lengths;
        };
        if (said.size() > 1)
            QTRY_COMPARE(sayings(), said.mid(0, 1));
        const QChar character(drill->drill()->drawn());
        const QChar key = wrong ? (character == u'K' ? u'M' : u'K') : character;
        QTest::keyClick(QApplication::focusWidget(), key.toLower().toLatin1());
        QTRY_COMPARE(sayings(), said);
        // The next character sounds after what was said.
        QTRY_VERIFY(drill->awaitedSince().has_value());
        QVERIFY(!clock().segments().back().clip);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    }

    // Escape ends a drill and keeps what was answered; with nothing answered nothing
    // is kept; Escape once more closes the window.
    void escape_endsTheDrill_data()
    {
        QTest::addColumn<int>("answers");
        QTest::newRow("two answered") << 2;
        QTest::newRow("none answered") << 0;
    }
    void escape_endsTheDrill()
    {
        QFETCH(int, answers);
        DrillWindow *drill = openDrill();
        QVERIFY(drill);
        QTest::keyClick(drill, Qt::Key_Return);
        for (int i = 0; i < answers; ++i) {
            QTRY_VERIFY(drill->awaitedSince().has_value());
            QTest::keyClick(QApplication::focusWidget(), char(drill->drill()->drawn()));
            QTRY_COMPARE(drill->drill()->answered(), i + 1);
        }
        QTRY_VERIFY(drill->awaitedSince().has_value());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!drill->isRunning());
        QVERIFY(drill->isVisible());
        QCOMPARE(drill->drill()->answered(), answers);
        const keyloft::shell::HistoryReadResult history =
            keyloft::shell::loadHistory(tools().historyPath());
        QCOMPARE(history.records.size(), answers > 0 ? 1 : 0);
        if (answers == 0)
            QCOMPARE(label(drill, "statusLabel"),
                     QStringLiteral("Ended before any answer. Press Enter to start again."));

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!drill->isVisible());
    }

    // The characters are drawn by the weights of the recent checks, read from the
    // history in the background each time the drill opens: a character always missed
    // weighs eleven times one always right; after the checks change, the next opening
    // follows them.
    void weights_followTheHistoryAtEachOpening()
    {
        const QString history = tools().historyPath();
        QVERIFY(keyloft::shell::appendHistory(history, checkMissingOne(0, U'M', U'K')).ok());
        DrillWindow *drill = openDrill();
        QVERIFY(drill);
        QTRY_COMPARE(drill->weights().weight(u'M'), 11 * drill->weights().weight(u'K'));
        QTest::keyClick(drill, Qt::Key_Escape);
        QTRY_VERIFY(!drill->isVisible());

        for (int minute = 1; minute <= 3; ++minute)
            QVERIFY(
                keyloft::shell::appendHistory(history, checkMissingOne(minute, U'K', U'M')).ok());
        drill = openDrill();
        QVERIFY(drill);
        QTRY_VERIFY(drill->weights().weight(u'K') > drill->weights().weight(u'M'));
    }

    // The drill's characters can be heard before it starts: the pad follows the
    // choice of characters, a click or a key sounds one three times at the start
    // speed, with its dots and dashes shown.
    void characters_heardOnDemand()
    {
        DrillWindow *drill = openDrill();
        auto *pad = drill->findChild<QWidget *>(QStringLiteral("characterPad"));
        QVERIFY(pad);
        QCOMPARE(pad->findChildren<QToolButton *>().size(), 2); // lesson 1: K and M
        auto *characters = drill->findChild<QComboBox *>(QStringLiteral("charactersCombo"));
        characters->setCurrentIndex(1);
        QVERIFY(pad->findChildren<QToolButton *>().size() > 40); // the whole order
        characters->setCurrentIndex(0);

        QTest::mouseClick(drill->findChild<QToolButton *>(QStringLiteral("hear_77")),
                          Qt::LeftButton);
        QTRY_VERIFY(!drill->isHearing());
        int tones = 0;
        for (const auto &segment : clock().segments())
            tones += segment.tone ? 1 : 0;
        QCOMPARE(tones, 6); // M is two tones, heard three times
        QCOMPARE(label(drill, "heardPatternLabel"), QString::fromUtf8("M   − −"));
        QVERIFY(!drill->isRunning());
        QVERIFY(drill->findChild<QPushButton *>(QStringLiteral("btnStart"))->isEnabled());
    }

private:
    keyloft::app::PracticeTools &tools() const { return m_window->practiceTools(); }
    DrillWindow *openDrill() const
    {
        child<QAction>(QStringLiteral("mnuCharacterDrill"))->trigger();
        auto *drill = m_window->findChild<DrillWindow *>();
        if (drill && !QTest::qWaitForWindowExposed(drill))
            return nullptr;
        return drill;
    }
    static QString label(DrillWindow *drill, const char *name)
    {
        return drill->findChild<QLabel *>(QString::fromLatin1(name))->text();
    }
};

QTEST_MAIN(DrillWindowTest)
#include "drillwindow_test.moc"
