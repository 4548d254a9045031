/*
 * Drives the practice session through simulated button clicks and checks the record each run
 * leaves: its characters and breaks, where two characters run together, and when it changes
 * relative to the start and end callbacks. A test fills the rig's host and scripted draws,
 * schedules the stops and then clicks a run button. The click returns only after the run has
 * ended, so stops must be queued before it and the checks can follow it directly.
 */
#include "practice/runrecord.h"
#include "runrig.h"

#include <QTest>
#include <utility>

using keyloft::practice::RunRecord;

// Qt Test carries table values in QVariant, so the enum must be a declared metatype before
// addColumn and QFETCH can use it as a column type.
Q_DECLARE_METATYPE(RunRecord::Kind)

namespace {

// The positions of the record's text that run into the next one, e.g. "0 1".
QString joins(const RunRecord &record)
{
    QStringList positions;
    // Positions count in the record, not in the text area. For "!s!os" the record is SOS, where S
    // runs into O and O into S, giving "0 1". A record without joins gives an empty string.
    for (qsizetype i = 0; i < record.text().size(); ++i) {
        if (record.joinsNext(i))
            positions << QString::number(i);
    }
    return positions.join(QLatin1Char(' '));
}

} // namespace

// Qt Test calls a slot ending in _data first, then runs the slot of the same name once for each
// row, so a row's column names and types must match the QFETCH lines.
class RunRecordTest : public QObject
{
    Q_OBJECT

private slots:
    // The codes as sent, whatever case the text shows, each group's blank as a break;
    // a stop keeps the characters whose sending had begun.
    void randomRun_recordsWhatWasSent_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("options");
        QTest::addColumn<QList<int>>("draws");
        QTest::addColumn<QString>("stopAt");
        QTest::addColumn<RunRecord::Kind>("kind");
        QTest::addColumn<QString>("record");

        using K = RunRecord::Kind;
        // The n-th value decides the n-th character: 0 gives A in a letters run and the digit 0 in
        // a numbers run.
        const QList<int> tenDraws{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
        // "stop#12" fires once the text area holds 12 characters: two groups of five, each with
        // its trailing blank. The record therefore ends in a blank too.
        QTest::newRow("letters, two groups")
            << "letters"
            << "" << tenDraws << "stop#12" << K::Letters << "ABCDE FGHIJ ";
        // Lower case changes what the host shows, not what is recorded, so the expected record is
        // the same as in the row above.
        QTest::newRow("letters in lower case")
            << "letters"
            << "lower" << tenDraws << "stop#12" << K::Letters << "ABCDE FGHIJ ";
        // The third character is in the text before its sending begins; the stop comes
        // while it sounds, and the run leaves before the fourth.
        QTest::newRow("stopped inside a group")
            << "letters"
            << "" << tenDraws << "stop#3" << K::Letters << "ABC";
        // "stop@1" fires after the first tone, halfway through A (".-"). The character had begun,
        // so it is recorded whole.
        QTest::newRow("stopped in the first character")
            << "letters"
            << "" << tenDraws << "stop@1" << K::Letters << "A";
        // Compare "stop#3" above, which leaves no blank: only a group's fifth character brings the
        // break along.
        QTest::newRow("stopped in the fifth character: the group's break is sent")
            << "letters"
            << "" << tenDraws << "stop#5" << K::Letters << "ABCDE ";
        QTest::newRow("numbers") << "numbers"
                                 << "lower" << tenDraws << "stop#12" << K::Numbers
                                 << "01234 56789 ";
        // The stop counts the blank after the group, so the sixth text character is that blank and
        // the run ends after exactly one group.
        QTest::newRow("mixed, marks")
            << "mixed"
            << "punct" << QList<int>{0, 0, 1, 0, 1, 10, 0, 2, 0, 0, 3, 11, 9, 5, 5} << "stop#6"
            << K::Mixed << "\".CD: ";
        // The accented letters must be recorded as capitals as well, though the text area shows
        // them in lower case.
        QTest::newRow("mixed, accented capitals among lower case")
            << "mixed"
            << "lower accented" << QList<int>{0, 0, 12, 0, 1, 0, 0, 2, 17, 9, 4, 11, 0, 4, 18}
            << "stop#6" << K::Mixed << QString::fromUtf8("ÄBÜÁE ");
    }
    void randomRun_recordsWhatWasSent()
    {
        QFETCH(QString, button);
        QFETCH(QString, options);
        QFETCH(QList<int>, draws);
        QFETCH(QString, stopAt);
        QFETCH(RunRecord::Kind, kind);
        QFETCH(QString, record);
        RunRig rig;
        // The options are found by substring, so "lower accented" sets two flags and an empty
        // string sets none.
        rig.host.lowerCase = options.contains(u"lower");
        rig.host.punctuation = options.contains(u"punct");
        rig.host.accented = options.contains(u"accented");
        rig.random.script = draws;
        rig.schedule(stopAt);

        rig.click(button);

        // An overrun means the pump's limit pressed Stop instead of the row's own trigger, so the
        // record would say nothing about the case.
        QVERIFY(!rig.pump.overrun());
        const RunRecord &last = rig.session.lastRun();
        QCOMPARE(last.kind(), kind);
        QCOMPARE(last.text(), record);
        // Breaks don't count as characters: "ABCDE FGHIJ " has a count of 10. The copy is needed
        // because remove() changes the string it is called on.
        QCOMPARE(last.characterCount(), QString(record).remove(u' ').size());
        QCOMPARE(joins(last), QString());
    }

    // What sounded, as the ear takes it: capitals, one break per pause (line ends
    // included), nothing for what is silent, and "!" joining the two characters after it.
    void textRun_recordsWhatSounded_data()
    {
        // An empty stopAt schedules nothing, so the run goes on to the end of the text.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("selStart");
        QTest::addColumn<QString>("stopAt");
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("joins");

        QTest::newRow("whole text") << "AB" << 0 << ""
                                    << "AB"
                                    << "";
        QTest::newRow("lower case as capitals") << "hello world" << 0 << ""
                                                << "HELLO WORLD"
                                                << "";
        // CR and LF are two characters in the text but must leave a single blank in the record.
        QTest::newRow("line break is one break") << "A\r\nB" << 0 << ""
                                                 << "A B"
                                                 << "";
        QTest::newRow("blanks: none first, one between, one last") << "  A  B  " << 0 << ""
                                                                   << "A B "
                                                                   << "";
        // The lower-case ä is silent here like # and %, while the capital É of the next row is
        // recorded.
        QTest::newRow("silent characters left out") << QString::fromUtf8("a#ä%b") << 0 << ""
                                                    << "AB"
                                                    << "";
        QTest::newRow("accented capital")
            << QString::fromUtf8("É") << 0 << "" << QString::fromUtf8("É") << "";
        QTest::newRow("from the caret") << "ABC" << 1 << ""
                                        << "BC"
                                        << "";
        QTest::newRow("!ar: one sign") << "!ar" << 0 << ""
                                       << "AR"
                                       << "0";
        // The first "!" joins S to O and the second joins O to S, so one sign is built from two
        // overlapping pairs.
        QTest::newRow("!s!os: one sign of three") << "!s!os" << 0 << ""
                                                  << "SOS"
                                                  << "0 1";
        // The join is at 1 because A is the second character of the record, although it is the
        // fourth of the text.
        QTest::newRow("!! as !") << "x!!ab" << 0 << ""
                                 << "XAB"
                                 << "1";
        // A join needs a following character, and the record ends at A.
        QTest::newRow("! last joins nothing") << "!a" << 0 << ""
                                              << "A"
                                              << "";
        QTest::newRow("join across a silent character") << "!a#b" << 0 << ""
                                                        << "AB"
                                                        << "0";
        QTest::newRow("a break after a joined character sounds and ends the join")
            << "!a b" << 0 << ""
            << "A B"
            << "";
        // The blank after "!" makes no pause: A's letter gap is all that parts A and B.
        QTest::newRow("! before a blank silences it") << "a! b" << 0 << ""
                                                      << "AB"
                                                      << "";
        QTest::newRow("! before a line break silences its CR only") << "a!\r\nb" << 0 << ""
                                                                    << "A B"
                                                                    << "";
        // A is ".-" (tones 1, 2), B "-..." (3 to 6).
        QTest::newRow("stopped during the second character") << "ABCD" << 0 << "stop@3"
                                                             << "AB"
                                                             << "";
    }
    void textRun_recordsWhatSounded()
    {
        QFETCH(QString, text);
        QFETCH(int, selStart);
        QFETCH(QString, stopAt);
        QFETCH(QString, record);
        QFETCH(QString, joins);
        RunRig rig;
        rig.host.textArea = text;
        rig.host.setSelStart(selStart);
        rig.schedule(stopAt);

        rig.click(QStringLiteral("text"));

        const RunRecord &last = rig.session.lastRun();
        QCOMPARE(last.kind(), RunRecord::Kind::Text);
        QCOMPARE(last.text(), record);
        // The fetched column hides the helper of the same name, hence the leading "::".
        QCOMPARE(::joins(last), joins);
    }

    // Each run starts its own record, even one that sends nothing.
    void newRun_replacesRecord()
    {
        RunRig rig;
        // Before the first click there is already a record to ask for, empty and of kind None.
        QCOMPARE(rig.session.lastRun().kind(), RunRecord::Kind::None);
        QVERIFY(rig.session.lastRun().isEmpty());

        rig.random.script = {0, 1, 2};
        rig.schedule(QStringLiteral("stop#2"));
        rig.click(QStringLiteral("letters"));
        QCOMPARE(rig.session.lastRun().text(), QStringLiteral("AB"));

        // With nothing to send, a record left over from the letters run would still read "AB". The
        // checks below show that even this run replaces it.
        rig.host.textArea.clear();
        rig.click(QStringLiteral("text"));
        QCOMPARE(rig.session.lastRun().kind(), RunRecord::Kind::Text);
        QVERIFY(rig.session.lastRun().isEmpty());
        QCOMPARE(rig.session.lastRun().characterCount(), 0);
    }

    // The end callback comes once per run, after it, with the run's whole record; the
    // run still counts as active, so a start pressed there waits for it and does not
    // nest. The start callback comes before each run's first step, the run active.
    void runEnded_calledAfterEachRun()
    {
        RunRig rig;
        QStringList calls;
        bool startedFromCallback = false;
        // At this callback lastRun() still holds the previous run's record, so the second start
        // reports "A". The first start has no text to report, which explains the double blank in
        // the expected string.
        QObject::connect(&rig.control, &keyloft::practice::RunControl::runStarted, [&] {
            calls << QStringLiteral("start after %1%2")
                         .arg(rig.session.lastRun().text())
                         .arg(rig.control.isRunActive() ? QStringLiteral(" active") : QString());
        });
        QObject::connect(&rig.control, &keyloft::practice::RunControl::runEnded, [&] {
            const RunRecord &last = rig.session.lastRun();
            calls << QStringLiteral("%1 %2%3")
                         .arg(last.kind() == RunRecord::Kind::Letters ? "letters" : "other")
                         .arg(last.text())
                         .arg(rig.control.isRunActive() ? QStringLiteral(" active") : QString());
            // exchange() returns the old value, so only the first end starts a numbers run.
            // Without the flag each end would start another.
            if (!std::exchange(startedFromCallback, true))
                rig.click(QStringLiteral("numbers"));
        });
        // Both runs draw from this one script: the letters run takes 0 for A, the numbers run
        // takes 1 for the digit 1.
        rig.random.script = {0, 1};
        // A ".-" is tones 1 and 2; the digit 1 ".----" tones 3 to 7.
        rig.schedule(QStringLiteral("stop@1 stop@5"));

        // This one click covers both runs, since the numbers run started from the callback is also
        // over when it returns.
        rig.click(QStringLiteral("letters"));

        QVERIFY(!rig.pump.overrun());
        // The order proves there is no nesting: the first run's end is logged before the second
        // run's start.
        QCOMPARE(calls.join(QLatin1String(", ")),
                 QStringLiteral("start after  active, letters A active, start after A active, "
                                "other 1 active"));
        QCOMPARE(rig.session.lastRun().kind(), RunRecord::Kind::Numbers);
        QVERIFY(!rig.control.isRunActive());
    }
};

// The tests need an event-loop application object but no GUI. As the Q_OBJECT class is defined in
// this source file, its moc output is included below.
QTEST_GUILESS_MAIN(RunRecordTest)
#include "runrecord_test.moc"
